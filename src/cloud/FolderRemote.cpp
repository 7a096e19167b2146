#include "FolderRemote.h"

#include "ElementMerge.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString suffix = QStringLiteral(".note");
const QString sealedSuffix = QStringLiteral(".sealed");
constexpr int pollMilliseconds = 5000;
constexpr int noticeMilliseconds = 100;
// A note file is small; a bigger file is not one of ours.
constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

// A sync tool's conflict copy keeps the start of the name ("<slot>.sync-conflict-….sealed").
QByteArray slotOfFile(const QString &path)
{
    return QFileInfo(path).baseName().toLatin1();
}

// Other machines' files arrive through the sync tool: a link there is read by no one.
RegularFile::Contents contentsOf(const QString &path)
{
    return RegularFile::read(path, maximumFileSize, RegularFile::Links::Refuse);
}

} // namespace

FolderRemote::FolderRemote(QString folder, QString machineId, QString passphrase, QObject *parent)
    : Remote(parent), m_folder(std::move(folder)), m_machineId(std::move(machineId)),
      m_lock(m_folder, m_machineId, std::move(passphrase))
{
    m_poll.setInterval(pollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        checkAvailability();
        writeQueued(); // space freed, a share remounted writable
        if (m_available)
            emit changed();
    });
    m_notice.setSingleShot(true);
    m_notice.setInterval(noticeMilliseconds);
    connect(&m_notice, &QTimer::timeout, this, [this] {
        writeQueued();
        if (m_available)
            emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderRemote::noticeSoon);
}

QString FolderRemote::root() const
{
    return m_folder + QStringLiteral("/Notelark2");
}

QString FolderRemote::ownFolder() const
{
    return root() + u'/' + m_machineId;
}

QString FolderRemote::fileNameOf(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toHex()) + suffix;
}

QString FolderRemote::sealedFileNameOf(const QByteArray &slot)
{
    return QString::fromLatin1(slot) + sealedSuffix;
}

void FolderRemote::start()
{
    QTimer::singleShot(0, this, [this] {
        m_started = true;
        checkAvailability();
        if (!m_available)
            emit availabilityChanged(false); // said once, so the user knows from the log
        m_poll.start();
    });
}

void FolderRemote::checkAvailability()
{
    // The account's folder itself is never created: a missing one is an unmounted share or a
    // sync tool that is not set up, and notes written there would reach no other machine.
    const QFileInfo folder(m_folder);
    bool available = folder.isDir() && QDir().mkpath(ownFolder()) &&
                     QFileInfo(ownFolder()).isWritable() && settleLock();
    if (available == m_available)
        return;
    m_available = available;
    if (available) {
        watchFolders();
        // A folder that comes back may be another one, or restored from a backup: it is read
        // whole and compared with what this machine holds.
        m_seen.clear();
        m_wholeReadDue = true;
    }
    emit availabilityChanged(available);
}

// Which lock, if any, the folder's notes are sealed under, and whether this machine opens it.
bool FolderRemote::settleLock()
{
    QString why;
    const FolderLock::State state = m_lock.settle(&why);
    if (state == FolderLock::State::refused) {
        refuse(why);
        return false;
    }
    if (state == FolderLock::State::failed) {
        if (why != m_lastFailure)
            emit failed(why);
        m_lastFailure = why;
        return false;
    }
    clearRefusal();
    m_lastFailure.clear();
    m_sealed = state == FolderLock::State::open;
    if (!m_sealed) {
        // Sealed files of our own and no lock left: the passphrase was dropped, and the notes
        // must be written again in the clear for the other machines to read them. Looked for
        // once: the subfolder may hold thousands of files.
        if (!m_lookedForSealedFiles &&
            !QDir(ownFolder()).entryList({u'*' + sealedSuffix}, QDir::Files).isEmpty())
            requestResend();
        m_lookedForSealedFiles = true;
        return true;
    }
    const std::vector<EndToEndCipher> ciphers = m_lock.ciphers();
    if (ciphers.size() != m_envelopes.size() || m_envelopesUnder != m_lock.accountLock()) {
        // Files skipped under the keys known so far may open now.
        m_seen.clear();
        m_envelopesUnder = m_lock.accountLock();
        m_envelopes.clear();
        for (const EndToEndCipher &cipher : ciphers)
            m_envelopes.emplace_back(cipher);
    }
    if (m_resealedUnder != m_lock.accountLock() && sealOwnFilesAgain())
        m_resealedUnder = m_lock.accountLock();
    return true;
}

void FolderRemote::refuse(const QString &message)
{
    m_sealed = false;
    m_envelopes.clear();
    m_envelopesUnder.clear();
    m_resealedUnder.clear();
    refuseAccess(message);
}

// This machine's files that are not sealed under the account's lock (plain ones from before the
// passphrase, or sealed under a lock that lost) are written again under it, then removed; the
// subfolder names the account's lock once nothing is left behind. True when done.
bool FolderRemote::sealOwnFilesAgain()
{
    const QDir own(ownFolder());
    QList<NoteElement> recovered;
    QStringList oldFiles;
    for (const QFileInfo &info :
         own.entryInfoList({u'*' + suffix, u'*' + sealedSuffix}, QDir::Files)) {
        const QString path = info.filePath();
        const RegularFile::Contents contents = contentsOf(path);
        if (!contents.isRead())
            continue;
        const QByteArray *bytes = &contents.bytes;
        const bool plain = path.endsWith(suffix);
        if (!plain && m_envelopes.front().unwrap(slotOfFile(path), *bytes))
            continue; // sealed under the account's lock already
        QString why;
        auto element = plain ? readBytes(path, *bytes, &why) : std::nullopt;
        for (std::size_t i = 1; !plain && !element && i < m_envelopes.size(); ++i)
            element = m_envelopes[i].unwrap(slotOfFile(path), *bytes, &why);
        if (!element) {
            // Sealed under a passphrase the account no longer has, or damaged: left as it is,
            // and the notes it held are written again from this machine's copy.
            if (!m_reported.contains(path))
                Log::line(QStringLiteral("skipping the synced note file %1: %2").arg(path, why));
            m_reported.insert(path);
            requestResend();
            continue;
        }
        recovered.append(*element);
        oldFiles.append(path);
    }
    // Handed to the store once: a file left for a later round must not keep it merging.
    QList<NoteElement> unseen;
    for (qsizetype i = 0; i < recovered.size(); ++i) {
        if (!m_handedOver.contains(oldFiles[i]))
            unseen.append(recovered[i]);
        m_handedOver.insert(oldFiles[i]);
    }
    if (!unseen.isEmpty())
        QTimer::singleShot(0, this, [this, unseen] { emit pulled(unseen); });
    bool complete = true;
    QStringList replaced;
    for (qsizetype i = 0; i < recovered.size(); ++i) {
        const Written written = write(recovered[i]);
        if (written == Written::stored || written == Written::superseded)
            replaced.append(oldFiles[i]);
        else
            complete = false; // the merge comes back through the store; tried again later
    }
    // A replaced file's note is in its new file, which every machine reads under the account's
    // lock; the old lock is given up only once nothing depends on it.
    for (const QString &path : replaced)
        QFile::remove(path);
    QString error;
    if (!complete)
        return false;
    if (!m_lock.adoptAccountLock(&error)) {
        emit failed(error);
        return false;
    }
    return true;
}

void FolderRemote::requestResend()
{
    if (m_resendRequested)
        return;
    m_resendRequested = true;
    QTimer::singleShot(0, this, &Remote::resendRequested);
}

void FolderRemote::watchFolders()
{
    QStringList folders{root()};
    for (const QString &machine : QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.append(root() + u'/' + machine);
    const QStringList watched = m_watcher.directories();
    for (const QString &path : folders) {
        if (!watched.contains(path))
            m_watcher.addPath(path);
    }
}

void FolderRemote::noticeSoon()
{
    watchFolders(); // a machine's first note makes its folder
    if (!m_notice.isActive())
        m_notice.start();
}

void FolderRemote::push(const QList<NoteElement> &elements)
{
    for (const NoteElement &element : elements)
        m_queue.insert(element.name, element);
    QTimer::singleShot(0, this, &FolderRemote::writeQueued);
}

bool FolderRemote::flush(int)
{
    writeQueued();
    return m_queue.isEmpty();
}

void FolderRemote::writeQueued()
{
    if (m_queue.isEmpty())
        return;
    checkAvailability();
    if (!m_available)
        return;
    QList<NoteElement> written;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        const Written outcome = write(*it);
        if (outcome == Written::failed) {
            ++it;
            continue;
        }
        if (outcome == Written::stored)
            written.append(*it);
        it = m_queue.erase(it);
    }
    if (!written.isEmpty())
        emit pushed(written);
    if (!m_queue.isEmpty())
        checkAvailability();
}

QString FolderRemote::pathOf(const QString &name) const
{
    return ownFolder() + u'/' +
           (m_sealed ? sealedFileNameOf(m_envelopes.front().slotOf(name)) : fileNameOf(name));
}

QByteArray FolderRemote::wrap(const NoteElement &element) const
{
    return m_sealed ? m_envelopes.front().wrap(element) : PropertyList::toXml(element.toPlist());
}

FolderRemote::Written FolderRemote::write(const NoteElement &element)
{
    const QString path = pathOf(element.name);
    const QByteArray bytes = wrap(element);
    // Anything but a regular file in its place is replaced like a missing one.
    if (const RegularFile::Contents read = contentsOf(path); read.isRead()) {
        const QByteArray *current = &read.bytes;
        if (*current == bytes)
            return Written::stored;
        QString why;
        const auto stored = readBytes(path, *current, &why);
        if (!stored && isFromNewerVersion(path, *current)) {
            // A newer Notelark under this machine's id wrote it: never written over.
            emit noteFailed(element.name,
                            QStringLiteral("the synced note file %1 was written by a newer "
                                           "version of Notelark; it is left as it is")
                                .arg(path));
            return Written::unreadable;
        }
        if (!stored) {
            // This machine's own file, cut short or garbled: the copy here replaces it.
            Log::line(QStringLiteral("replacing the damaged synced note file %1 with this "
                                     "machine's copy of the note: %2")
                          .arg(path, why));
        } else if (*stored == element) {
            return Written::stored;
        } else {
            // Never replace a version with one that has not seen it (a replica restored from
            // an old backup, say): the store merges it first and pushes the result.
            const auto order = ElementMerge::compare(element.history, stored->history);
            if (order == ElementMerge::Order::remoteNewer ||
                order == ElementMerge::Order::concurrent) {
                QTimer::singleShot(0, this, [this, stored = *stored] { emit pulled({stored}); });
                return order == ElementMerge::Order::remoteNewer ? Written::superseded
                                                                 : Written::concurrent;
            }
        }
    }
    QString error;
    if (!AtomicFile::write(path, bytes, &error)) {
        emit noteFailed(element.name, QStringLiteral("cannot write %1: %2").arg(path, error));
        return Written::failed;
    }
    remember(path);
    return Written::stored;
}

void FolderRemote::remember(const QString &path)
{
    const QFileInfo info(path);
    m_seen.insert(path, {info.size(), info.lastModified().toMSecsSinceEpoch()});
}

void FolderRemote::pull()
{
    QTimer::singleShot(0, this, [this] {
        checkAvailability(); // a lock that just arrived decides how the files read
        const bool whole = m_wholeReadDue && m_available;
        if (whole) {
            m_seen.clear();
            m_wholeReadDue = false;
        }
        const QList<NoteElement> elements = scan();
        if (!elements.isEmpty())
            emit pulled(elements);
        if (whole)
            emit holding(elements);
    });
}

QList<NoteElement> FolderRemote::scan()
{
    QList<NoteElement> elements;
    if (!m_available)
        return elements;
    const QDir rootFolder(root());
    // Hidden entries are sync tools' temporary files; only whole files are read. With a
    // passphrase, plain files are left to their machines, which seal them once they have it.
    const QStringList pattern{u'*' + (m_sealed ? sealedSuffix : suffix)};
    for (const QString &machine : rootFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(rootFolder.filePath(machine));
        for (const QFileInfo &info : folder.entryInfoList(pattern, QDir::Files)) {
            const QString path = info.filePath();
            const Signature signature{info.size(), info.lastModified().toMSecsSinceEpoch()};
            if (m_seen.value(path) == signature)
                continue;
            m_seen.insert(path, signature);
            if (auto element = readFile(path))
                elements.append(*element);
        }
    }
    return elements;
}

std::optional<NoteElement> FolderRemote::readFile(const QString &path)
{
    const RegularFile::Contents contents = contentsOf(path);
    if (!contents.isRead()) {
        Log::line(
            QStringLiteral("skipping the synced note file %1: %2").arg(path, contents.problem));
        return std::nullopt;
    }
    QString why;
    auto element = readBytes(path, contents.bytes, &why);
    if (!element)
        Log::line(QStringLiteral("skipping the synced note file %1: %2").arg(path, why));
    return element;
}

bool FolderRemote::isFromNewerVersion(const QString &path, const QByteArray &bytes) const
{
    if (!m_sealed || !path.endsWith(sealedSuffix))
        return ElementEnvelope().isFromNewerVersion({}, bytes);
    return std::any_of(m_envelopes.cbegin(), m_envelopes.cend(),
                       [&](const ElementEnvelope &envelope) {
                           return envelope.isFromNewerVersion(slotOfFile(path), bytes);
                       });
}

std::optional<NoteElement> FolderRemote::readBytes(const QString &path, const QByteArray &bytes,
                                                   QString *why) const
{
    if (m_sealed && path.endsWith(sealedSuffix)) {
        // Sealed under the account's lock, or under one another machine has not left yet.
        for (const ElementEnvelope &envelope : m_envelopes) {
            QString reason;
            if (auto element = envelope.unwrap(slotOfFile(path), bytes, &reason))
                return element;
            if (why->isEmpty())
                *why = reason;
        }
        return std::nullopt;
    }
    const auto plist = PropertyList::dictionaryFromXml(bytes);
    *why = QStringLiteral("not a property list (truncated or still being synced?)");
    return plist ? NoteElement::fromPlist(*plist, why) : std::nullopt;
}
