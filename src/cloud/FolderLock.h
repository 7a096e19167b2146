#pragma once

#include "EndToEndCipher.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The passphrase locks of a synced folder. Each machine's subfolder carries, as the file "lock",
// the lock its sealed files were made under, so the folder never has two writers of one file.
// Machines that locked the folder at once (before the sync tool showed them each other's lock)
// each made one; every machine then takes the lowest lock by its bytes as the account's, so all
// agree without talking, and a machine whose own lock lost seals its files again under the
// winner. Locks this passphrase opens stay usable for reading meanwhile.
class FolderLock
{
public:
    enum class State { plain, open, refused, failed };

    FolderLock(QString folder, QString machineId, QString passphrase);

    // Reads every machine's lock and settles the account's: this machine's new lock when the
    // folder has none and the account has a passphrase. `why` tells a refusal or a failure.
    State settle(QString *why);

    // The account's cipher, once settle() said open.
    const std::optional<EndToEndCipher> &cipher() const { return m_cipher; }
    // Every cipher the passphrase opened among the folder's locks, the account's first.
    std::vector<EndToEndCipher> ciphers() const;
    QByteArray accountLock() const { return m_accountLock; }
    // Whether this machine's subfolder names the account's lock (its files are sealed under it).
    bool ownLockIsCurrent() const { return m_ownLock == m_accountLock; }
    // Makes this machine's subfolder name the account's lock.
    bool adoptAccountLock(QString *error);

    static QString lockFileName();

private:
    struct Unlocked {
        EndToEndCipher::Status status = EndToEndCipher::Status::damaged;
        std::optional<EndToEndCipher> cipher;
    };

    QString ownLockPath() const;
    const Unlocked &unlock(const QByteArray &lock);
    State create(QString *why);

    QString m_folder;
    QString m_root;
    QString m_machineId;
    QString m_passphrase;
    QHash<QByteArray, Unlocked> m_unlocked;
    QSet<QString> m_reportedDamaged;
    QByteArray m_accountLock;
    QByteArray m_ownLock;
    std::optional<EndToEndCipher> m_cipher;
};
