#pragma once

#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// How a record's readers get at its plain text: through a decryption they are handed, so the
// application's decryptString and a caller without an application read notes the same way.
namespace NoteText {

using Decrypt = std::function<std::optional<QString>(const QString &encrypted)>;

// The built-in passphrase under which every note text is stored. A function, so that the
// statics of other files may be made from it in any order.
inline const QString &passphrase()
{
    static const QString phrase =
        QStringLiteral("GYIqaeyq *tbxwyoLdye = [wiyh ajfxJcshet:[gruk bodyText] usingPhrases:");
    return phrase;
}

// nullopt when "text" is missing, not a string or does not decrypt.
inline std::optional<QString> plainTextOf(const QVariantMap &record, const Decrypt &decrypt)
{
    const auto encrypted = PlistValue::stringValue(record.value(StickiePlistKey::text));
    if (!encrypted)
        return std::nullopt;
    return decrypt(*encrypted);
}

} // namespace NoteText
