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

    // The stored form of a text: its UTF-8 bytes encrypted, then standard Base64 on one line.
    // A null string when the cipher fails.
    static QString encryptString(const QString &text, const QString &key);
    // nullopt when the Base64 is not strict, the cipher fails or the bytes are not UTF-8.
    static std::optional<QString> decryptString(const QString &base64, const QString &key);
    // Standard Base64 as written by encryptString and nothing else: only the RFC 4648
    // alphabet, a length that is a multiple of 4, at most two "=" and only at the end.
    static std::optional<QByteArray> fromStrictBase64(const QString &base64);
};
