#include "app/AppDelegate.h"

#include "store/AES256.h"

const QString AppDelegate::passphrase =
    QStringLiteral("GYIqaeyq *tbxwyoLdye = [wiyh ajfxJcshet:[gruk bodyText] usingPhrases:");

QString AppDelegate::encryptString(const QString &text, const QString &key)
{
    return AES256::encryptString(text, key);
}

std::optional<QString> AppDelegate::decryptString(const QString &base64, const QString &key)
{
    return AES256::decryptString(base64, key);
}
