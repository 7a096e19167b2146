#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// End-to-end encryption of what leaves the machine under the account's passphrase.
//
// The key comes from the passphrase by scrypt with a random salt made once per account. The
// salt, the scrypt costs and a sealed check value form the account's lock, stored beside the
// data, so every machine derives the same key and a wrong passphrase is told apart from damaged
// data. Each value is sealed with AES-256-GCM under a fresh nonce, its place (a note's slot)
// bound in as associated data, so a value moved to another slot fails too. Note names become
// keyed hashes, so the remote never sees them.
//
// Sealed value: version (1 byte) | nonce (12) | ciphertext | tag (16).
// Lock: version (1) | kdf 1 = scrypt (1) | log2 N (1) | r (1) | p (1) | salt (16) | sealed check.
class EndToEndCipher
{
public:
    static constexpr quint8 formatVersion = 1;

    enum class Status { ok, wrongPassphrase, newerVersion, damaged };

    // A new lock for an account that has none yet, and the cipher it opens.
    static std::optional<std::pair<QByteArray, EndToEndCipher>> create(const QString &passphrase);
    // The cipher the passphrase opens; nullopt with the status when it opens nothing.
    static std::optional<EndToEndCipher> unlock(const QString &passphrase, const QByteArray &lock,
                                                Status *status = nullptr);

    QByteArray seal(const QByteArray &plain, const QByteArray &place) const;
    std::optional<QByteArray> open(const QByteArray &sealed, const QByteArray &place,
                                   Status *status = nullptr) const;
    // A note's name as the remote may see it: the same on every machine of the account, and
    // telling nothing of the name without the passphrase.
    QByteArray hiddenName(const QString &name) const;

private:
    EndToEndCipher(QByteArray cipherKey, QByteArray nameKey);

    QByteArray m_cipherKey;
    QByteArray m_nameKey;
};
