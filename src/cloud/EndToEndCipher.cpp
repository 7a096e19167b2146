/*
 * Derives keys from a passphrase with scrypt, seals and opens values with AES-256-GCM through
 * OpenSSL, and hashes note names with HMAC-SHA256. create makes a salt, derives 64 bytes, splits
 * them into the cipher key and the name key, and writes the lock. The lock's sealed check is what
 * lets unlock tell a wrong passphrase from damage. seal and open share one layout and bind the
 * version byte and the caller's place into the tag, so both calls must be given the same place.
 * Failures return an empty or nullopt result.
 */
#include "EndToEndCipher.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int nonceSize = 12;
constexpr int tagSize = 16;
constexpr int saltSize = 16;
constexpr int keySize = 32;
constexpr quint8 scryptKdf = 1;
// About 100 ms and 32 MiB once per account and run: dear for guessing, cheap for the user.
constexpr quint8 scryptLogN = 15;
constexpr quint8 scryptR = 8;
constexpr quint8 scryptP = 1;
// Version, kdf, log2 N, r and p take one byte each, so the salt starts at offset 5 and the sealed
// check at offset 21.
constexpr int lockHeaderSize = 5 + saltSize;
const QByteArray checkText = QByteArrayLiteral("Notelark end-to-end check");
const QByteArray checkPlace = QByteArrayLiteral("lock");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // An empty result marks failure; create and seal both check for it before use.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), size) != 1)
        return {};
    return bytes;
}

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// A stored lock chooses the costs, so they are bounded: anyone who can write the lock could
// otherwise make every machine of the account stall and allocate gigabytes. Up to twice the
// memory and twice the rounds of the costs we write.
bool acceptableCosts(quint8 logN, quint8 r, quint8 p)
{
    // With log2 N 15 and r 8 this is 128 × 32768 × 8 = 32 MiB, so a lock may ask for at most 64
    // MiB: log2 N 16 with r 8 passes, log2 N 17 with r 8 does not.
    constexpr quint64 ourMemory = 128 * (quint64(1) << scryptLogN) * scryptR;
    return logN >= 10 && logN <= 20 && r >= 1 && r <= 16 && p >= 1 && p <= 2 * scryptP &&
           128 * (quint64(1) << logN) * r <= 2 * ourMemory;
}

std::optional<QByteArray> deriveKeys(const QString &passphrase, const QByteArray &salt, quint8 logN,
                                     quint8 r, quint8 p)
{
    const QByteArray secret = passphrase.toUtf8();
    QByteArray keys(2 * keySize, '\0');
    const uint64_t n = uint64_t(1) << logN;
    // The memory cap handed to OpenSSL: the 128·N·r·p bytes of the costs themselves plus 1 MiB and
    // one more block of headroom.
    const uint64_t maxMemory = 128 * n * r * p + (1 << 20) + 128 * r * p;
    if (EVP_PBE_scrypt(secret.constData(), static_cast<size_t>(secret.size()), bytesOf(salt),
                       static_cast<size_t>(salt.size()), n, r, p, maxMemory,
                       reinterpret_cast<unsigned char *>(keys.data()),
                       static_cast<size_t>(keys.size())) != 1)
        return std::nullopt;
    return keys;
}

} // namespace

EndToEndCipher::EndToEndCipher(QByteArray cipherKey, QByteArray nameKey)
    : m_cipherKey(std::move(cipherKey)), m_nameKey(std::move(nameKey))
{}

std::optional<std::pair<QByteArray, EndToEndCipher>>
EndToEndCipher::create(const QString &passphrase)
{
    const QByteArray salt = randomBytes(saltSize);
    if (salt.isEmpty())
        return std::nullopt;
    const auto keys = deriveKeys(passphrase, salt, scryptLogN, scryptR, scryptP);
    if (!keys)
        return std::nullopt;
    // The first 32 bytes key the cipher and the last 32 key the name hashes. unlock splits its
    // keys the same way, so the two splits must stay in step.
    EndToEndCipher cipher(keys->left(keySize), keys->mid(keySize));
    QByteArray lock;
    lock.append(char(formatVersion));
    lock.append(char(scryptKdf));
    lock.append(char(scryptLogN));
    lock.append(char(scryptR));
    lock.append(char(scryptP));
    lock.append(salt);
    // The check is sealed under the new key with the place "lock", and unlock opens it with that
    // same place.
    lock.append(cipher.seal(checkText, checkPlace));
    return std::pair{lock, cipher};
}

std::optional<EndToEndCipher> EndToEndCipher::unlock(const QString &passphrase,
                                                     const QByteArray &lock, Status *status)
{
    auto refuse = [status](Status why) {
        if (status)
            *status = why;
        return std::nullopt;
    };
    if (lock.isEmpty())
        return refuse(Status::damaged);
    // The version byte is tested before the length, so a lock from a newer format is reported as
    // newer even when its layout is unknown here.
    if (quint8(lock[0]) > formatVersion)
        return refuse(Status::newerVersion);
    if (quint8(lock[0]) != formatVersion || lock.size() < lockHeaderSize ||
        quint8(lock[1]) != scryptKdf)
        return refuse(Status::damaged);
    const quint8 logN = quint8(lock[2]), r = quint8(lock[3]), p = quint8(lock[4]);
    // Costs are checked before deriving, because deriving with unbounded costs would stall or
    // allocate without limit.
    if (!acceptableCosts(logN, r, p))
        return refuse(Status::damaged);
    const auto keys = deriveKeys(passphrase, lock.mid(5, saltSize), logN, r, p);
    if (!keys)
        return refuse(Status::damaged);
    EndToEndCipher cipher(keys->left(keySize), keys->mid(keySize));
    Status opened = Status::ok;
    const auto check = cipher.open(lock.mid(lockHeaderSize), checkPlace, &opened);
    // A wrong passphrase is reported only when the lock is exactly the header plus a sealed check
    // of checkText's size. A lock that is truncated or padded is damage, whatever key is tried.
    if (opened == Status::newerVersion)
        return refuse(Status::newerVersion);
    // The check is authenticated: with the right key it opens, with any other it cannot.
    if (!check || *check != checkText)
        return refuse(lock.size() == lockHeaderSize + 1 + nonceSize + checkText.size() + tagSize
                          ? Status::wrongPassphrase
                          : Status::damaged);
    if (status)
        *status = Status::ok;
    return cipher;
}

QByteArray EndToEndCipher::seal(const QByteArray &plain, const QByteArray &place) const
{
    const QByteArray nonce = randomBytes(nonceSize);
    const QByteArray version(1, char(formatVersion));
    const QByteArray associated = version + place;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM does not lengthen the text. The 16 spare bytes leave room for the final call, and the
    // buffer is cut to the written length afterwards.
    QByteArray cipherText(plain.size() + 16, '\0');
    QByteArray tag(tagSize, '\0');
    int length = 0, finalLength = 0;
    auto *out = reinterpret_cast<unsigned char *>(cipherText.data());
    // The associated data goes in first, with a null output buffer, before any plaintext. Any
    // failing step, including a missing nonce, yields an empty result.
    if (nonce.isEmpty() || !context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(m_cipherKey),
                           bytesOf(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, bytesOf(associated),
                          static_cast<int>(associated.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &length, bytesOf(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()) != 1)
        return {};
    cipherText.resize(length + finalLength);
    // For example, a 100-byte plaintext gives 1 + 12 + 100 + 16 = 129 bytes.
    return version + nonce + cipherText + tag;
}

std::optional<QByteArray> EndToEndCipher::open(const QByteArray &sealed, const QByteArray &place,
                                               Status *status) const
{
    auto refuse = [status](Status why) {
        if (status)
            *status = why;
        return std::nullopt;
    };
    // A higher version byte is reported before the length check; an empty input falls through to
    // damaged.
    if (!sealed.isEmpty() && quint8(sealed[0]) > formatVersion)
        return refuse(Status::newerVersion);
    // Fewer than 29 bytes cannot hold the version, the nonce and the tag, even for an empty
    // plaintext.
    if (sealed.size() < 1 + nonceSize + tagSize || quint8(sealed[0]) != formatVersion)
        return refuse(Status::damaged);
    // Rebuilt from the stored version byte and the caller's place, so a value opened under any
    // other place fails the tag.
    const QByteArray associated = sealed.left(1) + place;
    const QByteArray nonce = sealed.mid(1, nonceSize);
    const QByteArray cipherText =
        sealed.mid(1 + nonceSize, sealed.size() - 1 - nonceSize - tagSize);
    QByteArray tag = sealed.right(tagSize);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray plain(cipherText.size() + 16, '\0');
    int length = 0, finalLength = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    // The expected tag is set before DecryptFinal_ex, the call that fails when the tag does not
    // match. Every failure, a wrong key included, is reported as damaged.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(m_cipherKey),
                           bytesOf(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, bytesOf(associated),
                          static_cast<int>(associated.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length, bytesOf(cipherText),
                          static_cast<int>(cipherText.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) != 1)
        return refuse(Status::damaged);
    plain.resize(length + finalLength);
    if (status)
        *status = Status::ok;
    return plain;
}

QByteArray EndToEndCipher::hiddenName(const QString &name) const
{
    // HMAC-SHA256 under the name key, in hex: always 64 characters, and the same for a given name
    // on every machine that holds the key.
    return QMessageAuthenticationCode::hash(name.toUtf8(), m_nameKey, QCryptographicHash::Sha256)
        .toHex();
}
