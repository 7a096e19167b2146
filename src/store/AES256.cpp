#include "AES256.h"

#include <QStringDecoder>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace {

constexpr int keyLength = 32;
constexpr int blockSize = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// One pass over the whole input; padding adds at most one block to the output.
std::optional<QByteArray> crypt(const QByteArray &input, const QString &key, bool encrypt)
{
    if (input.size() > INT_MAX - blockSize)
        return std::nullopt;
    const QByteArray keyBuffer = AES256::keyBytes(key);
    const std::array<unsigned char, blockSize> iv{};
    CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray output(input.size() + blockSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int produced = 0;
    int finalProduced = 0;
    const bool ok =
        context &&
        EVP_CipherInit_ex2(context.get(), EVP_aes_256_cbc(),
                           reinterpret_cast<const unsigned char *>(keyBuffer.constData()),
                           iv.data(), encrypt ? 1 : 0, nullptr) == 1 &&
        EVP_CipherUpdate(context.get(), out, &produced,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), out + produced, &finalProduced) == 1;
    if (!ok) {
        // Bad padding or length leaves an entry in this thread's error queue; nobody reads it.
        ERR_clear_error();
        return std::nullopt;
    }
    output.truncate(produced + finalProduced);
    return output;
}

// The RFC 4648 alphabet as a byte table, so that a 1 MB note is checked in one quick pass.
constexpr std::array<bool, 256> base64Alphabet = [] {
    std::array<bool, 256> table{};
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        table[c] = true;
    for (unsigned char c = 'a'; c <= 'z'; ++c)
        table[c] = true;
    for (unsigned char c = '0'; c <= '9'; ++c)
        table[c] = true;
    table['+'] = true;
    table['/'] = true;
    return table;
}();

} // namespace

std::optional<QByteArray> AES256::encryptWithKey(const QByteArray &plain, const QString &key)
{
    return crypt(plain, key, true);
}

std::optional<QByteArray> AES256::decryptWithKey(const QByteArray &cipher, const QString &key)
{
    return crypt(cipher, key, false);
}

QByteArray AES256::keyBytes(const QString &key)
{
    QByteArray bytes = key.toUtf8().left(keyLength);
    bytes.append(keyLength - bytes.size(), '\0');
    return bytes;
}

QString AES256::encryptString(const QString &text, const QString &key)
{
    const std::optional<QByteArray> cipher = encryptWithKey(text.toUtf8(), key);
    if (!cipher)
        return {};
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> AES256::decryptString(const QString &base64, const QString &key)
{
    const std::optional<QByteArray> cipher = fromStrictBase64(base64);
    if (!cipher)
        return std::nullopt;
    const std::optional<QByteArray> plain = decryptWithKey(*cipher, key);
    if (!plain)
        return std::nullopt;
    // Stateless so that a sequence cut off at the end counts as an error; a leading BOM is
    // part of the text that was encrypted and stays.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(*plain);
    if (decoder.hasError())
        return std::nullopt;
    // A present text, even an empty one, is never a null string.
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

std::optional<QByteArray> AES256::fromStrictBase64(const QString &base64)
{
    if (base64.size() % 4 != 0)
        return std::nullopt;
    // Characters beyond Latin-1 become "?", which the alphabet check refuses.
    const QByteArray latin1 = base64.toLatin1();
    const qsizetype padding = latin1.endsWith("==") ? 2 : latin1.endsWith('=') ? 1 : 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(latin1.constData());
    if (!std::all_of(bytes, bytes + latin1.size() - padding,
                     [](unsigned char c) { return base64Alphabet[c]; }))
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(latin1, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return decoded.decoded;
}
