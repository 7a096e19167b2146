#pragma once

#include "cloud/EndToEndCipher.h"

#include <QByteArray>
#include <QString>

// One fixed account lock, so that sealed seeds written once still open in every fuzzing run.
namespace FuzzAccountLock {

inline const QString passphrase = QStringLiteral("correct horse battery staple");

// Made by `SeedWriter --lock`; any lock of that passphrase serves.
inline QByteArray lock()
{
    return QByteArray::fromHex(
        "01010f0801f3c655e84f21621c8c05613c4aaa3ebf0168a78ffaffee9d5c9068381fe3f2a48c"
        "15f6926b7f6cc95cba203f056edb6ae50618b089eb359f6c3a1573b1347d9c556744a12894");
}

inline std::optional<EndToEndCipher> cipher()
{
    return EndToEndCipher::unlock(passphrase, lock());
}

} // namespace FuzzAccountLock
