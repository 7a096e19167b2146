/*
 * Passes strings to AES256 for encryption and decryption, using the passphrase NoteText supplies
 * once at static initialisation.
 */
#include "app/AppDelegate.h"

#include "store/AES256.h"
#include "store/NoteText.h"

const QString AppDelegate::passphrase = NoteText::passphrase();

QString AppDelegate::encryptString(const QString &text, const QString &key)
{
    return AES256::encryptString(text, key);
}

std::optional<QString> AppDelegate::decryptString(const QString &base64, const QString &key)
{
    return AES256::decryptString(base64, key);
}
