// Any stored "text" value: Base64, decryption and UTF-8 either give a text or say they cannot;
// a text they give encrypts and decrypts back to itself.
#include "app/AppDelegate.h"
#include "store/AES256.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString base64 = QString::fromLatin1(bytes);
    if (const auto text = AES256::decryptString(base64, AppDelegate::passphrase)) {
        if (AES256::decryptString(AES256::encryptString(*text, AppDelegate::passphrase),
                                  AppDelegate::passphrase) != text)
            std::abort();
    }
    // The same bytes as cipher text under the built-in key, past the Base64 step.
    (void)AES256::decryptWithKey(bytes, AppDelegate::passphrase);
    return 0;
}
