#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// AES-256 in CBC mode with a zero IV and PKCS#7 padding. The key is the key string's UTF-8
// bytes in a zeroed 32-byte buffer: longer strings keep their first 32 bytes, shorter ones
// are padded with zero bytes.
class AES256
{
public:
    static std::optional<QByteArray> encryptWithKey(const QByteArray &plain, const QString &key);
    static std::optional<QByteArray> decryptWithKey(const QByteArray &cipher, const QString &key);
    static QByteArray keyBytes(const QString &key);
};
