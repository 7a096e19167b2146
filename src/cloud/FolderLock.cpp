/*
 * Decides which passphrase lock a synced folder's account uses and keeps the cipher it opens.
 * settle reads the lock in each machine's subfolder, skips unreadable and damaged ones, and takes
 * the lowest remaining lock by its bytes. It creates this machine's lock only when no usable lock
 * is left and a passphrase is set. unlock caches each lock's result for the run, so repeated
 * settles derive no key twice and ciphers can still offer locks that lost. adoptAccountLock relies
 * on settle having set the account lock and own lock it compares.
 */
#include "FolderLock.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/RegularFile.h"

#include <QDir>

#include <algorithm>

namespace {

// A lock is a few dozen bytes; anything much bigger is not one.
constexpr qint64 largestLock = 4096;

} // namespace

FolderLock::FolderLock(QString folder, QString machineId, QString passphrase)
    : m_folder(std::move(folder)), m_root(m_folder + QStringLiteral("/Notelark2")),
      m_machineId(std::move(machineId)), m_passphrase(std::move(passphrase))
{}

QString FolderLock::lockFileName()
{
    return QStringLiteral("lock");
}

QString FolderLock::ownLockPath() const
{
    return m_root + u'/' + m_machineId + u'/' + lockFileName();
}

const FolderLock::Unlocked &FolderLock::unlock(const QByteArray &lock)
{
    // The key costs a tenth of a second to derive: each lock is tried once per run.
    auto known = m_unlocked.constFind(lock);
    if (known != m_unlocked.cend())
        return *known;
    Unlocked unlocked;
    // Without a passphrase only the lock's form is of interest: a sound lock means ciphertext.
    unlocked.cipher = EndToEndCipher::unlock(m_passphrase, lock, &unlocked.status);
    // The status is kept even then, so settle can still tell a damaged lock from a sound one it
    // cannot open.
    if (m_passphrase.isEmpty())
        unlocked.cipher.reset();
    // The cache is keyed by the lock's bytes and never emptied, so a lock read once keeps its
    // entry after its file goes away.
    return *m_unlocked.insert(lock, unlocked);
}

FolderLock::State FolderLock::settle(QString *why)
{
    // Cleared first, so a subfolder whose own lock vanished leaves this machine with none, and
    // ownLockIsCurrent then reports it out of date.
    m_ownLock.clear();
    std::optional<QByteArray> lowest;
    const QDir root(m_root);
    for (const QString &machine : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = root.filePath(machine) + u'/' + lockFileName();
        // Other machines' files arrive through the sync tool: a link there is read by no one.
        const RegularFile::Contents contents =
            RegularFile::read(path, largestLock, RegularFile::Links::Refuse);
        // Each problem path is logged once per run; m_reportedDamaged also records the damaged
        // case below.
        if (contents.isRefused() && !m_reportedDamaged.contains(path)) {
            Log::line(
                QStringLiteral("ignoring the encryption lock %1: %2").arg(path, contents.problem));
            m_reportedDamaged.insert(path);
        }
        if (!contents.isRead())
            continue;
        const QByteArray &lock = contents.bytes;
        // Recorded before the damage check, so even a damaged own lock differs from the account's
        // and is replaced by adoptAccountLock.
        if (machine == m_machineId)
            m_ownLock = lock;
        if (unlock(lock).status == EndToEndCipher::Status::damaged) {
            if (!m_reportedDamaged.contains(path))
                Log::line(QStringLiteral("ignoring the damaged encryption lock %1").arg(path));
            m_reportedDamaged.insert(path);
            continue;
        }
        // QByteArray compares bytewise, so every machine that reads the same set of locks picks
        // the same one.
        if (!lowest || lock < *lowest)
            lowest = lock;
    }
    if (!lowest) {
        m_accountLock.clear();
        m_cipher.reset();
        // No usable lock: without a passphrase the folder stays plain, and with one this machine
        // makes the first lock.
        return m_passphrase.isEmpty() ? State::plain : create(why);
    }
    m_accountLock = *lowest;
    const Unlocked &account = unlock(*lowest);
    m_cipher = account.cipher;
    if (m_passphrase.isEmpty()) {
        *why = QStringLiteral("the notes in %1 are encrypted, and the account has no "
                              "passphrase; they are kept on this machine until it has")
                   .arg(m_folder);
        return State::refused;
    }
    switch (account.status) {
    case EndToEndCipher::Status::ok:
        return State::open;
    case EndToEndCipher::Status::wrongPassphrase:
        *why = QStringLiteral("the passphrase does not open the notes in %1; they are kept on "
                              "this machine until the passphrase in the account is corrected")
                   .arg(m_folder);
        return State::refused;
    case EndToEndCipher::Status::newerVersion:
    case EndToEndCipher::Status::damaged:
        *why = QStringLiteral("the notes in %1 are encrypted by a newer version of Notelark; "
                              "they are kept on this machine")
                   .arg(m_folder);
        return State::refused;
    }
    return State::refused;
}

FolderLock::State FolderLock::create(QString *why)
{
    auto created = EndToEndCipher::create(m_passphrase);
    if (!created) {
        *why = QStringLiteral("could not make the encryption key");
        return State::failed;
    }
    QString error;
    if (!QDir().mkpath(m_root + u'/' + m_machineId) ||
        !AtomicFile::write(ownLockPath(), created->first, &error)) {
        *why = QStringLiteral("cannot write %1: %2").arg(ownLockPath(), error);
        return State::failed;
    }
    // Cached as opened, so the next settle, which reads this file back, derives no key for it.
    m_unlocked.insert(created->first, {EndToEndCipher::Status::ok, created->second});
    m_accountLock = m_ownLock = created->first;
    m_cipher = created->second;
    return State::open;
}

std::vector<EndToEndCipher> FolderLock::ciphers() const
{
    std::vector<EndToEndCipher> ciphers;
    if (m_cipher)
        ciphers.push_back(*m_cipher);
    for (auto it = m_unlocked.cbegin(); it != m_unlocked.cend(); ++it) {
        // The account's lock is skipped here because its cipher is already first in the list.
        if (it->cipher && it.key() != m_accountLock)
            ciphers.push_back(*it->cipher);
    }
    return ciphers;
}

bool FolderLock::adoptAccountLock(QString *error)
{
    // Nothing is written when the own lock already matches the account's.
    if (ownLockIsCurrent())
        return true;
    if (!AtomicFile::write(ownLockPath(), m_accountLock, error))
        return false;
    m_ownLock = m_accountLock;
    return true;
}
