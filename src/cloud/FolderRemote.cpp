#include "FolderRemote.h"

#include "ElementMerge.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString suffix = QStringLiteral(".note");
constexpr int pollMilliseconds = 5000;
constexpr int noticeMilliseconds = 100;
// A note file is small; a bigger file is not one of ours.
constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

} // namespace

FolderRemote::FolderRemote(QString folder, QString machineId, QObject *parent)
    : Remote(parent), m_folder(std::move(folder)), m_machineId(std::move(machineId))
{
    m_poll.setInterval(pollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        checkAvailability();
        if (m_available)
            emit changed();
    });
    m_notice.setSingleShot(true);
    m_notice.setInterval(noticeMilliseconds);
    connect(&m_notice, &QTimer::timeout, this, [this] {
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
    bool available =
        folder.isDir() && QDir().mkpath(ownFolder()) && QFileInfo(ownFolder()).isWritable();
    if (available == m_available)
        return;
    m_available = available;
    if (available)
        watchFolders();
    emit availabilityChanged(available);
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
        if (!write(*it)) {
            ++it;
            continue;
        }
        written.append(*it);
        it = m_queue.erase(it);
    }
    if (!written.isEmpty())
        emit pushed(written);
    if (!m_queue.isEmpty())
        checkAvailability();
}

bool FolderRemote::write(const NoteElement &element)
{
    const QString path = ownFolder() + u'/' + fileNameOf(element.name);
    const QByteArray xml = PropertyList::toXml(element.toPlist());
    QFile current(path);
    if (current.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = current.read(maximumFileSize);
        if (bytes == xml)
            return true;
        // Never replace a version with one that has not seen it (a replica restored from an
        // old backup, say): the store merges it first and pushes the result.
        const auto plist = PropertyList::dictionaryFromXml(bytes);
        const auto stored = plist ? NoteElement::fromPlist(*plist) : std::nullopt;
        const auto order = stored ? ElementMerge::compare(element.history, stored->history)
                                  : ElementMerge::Order::localNewer;
        if (order == ElementMerge::Order::remoteNewer || order == ElementMerge::Order::concurrent) {
            QTimer::singleShot(0, this, [this, stored = *stored] { emit pulled({stored}); });
            return false;
        }
    }
    QString error;
    if (!AtomicFile::write(path, xml, &error)) {
        emit failed(QStringLiteral("cannot write %1: %2").arg(path, error));
        return false;
    }
    const QFileInfo info(path);
    m_seen.insert(path, {info.size(), info.lastModified().toMSecsSinceEpoch()});
    return true;
}

void FolderRemote::pull()
{
    QTimer::singleShot(0, this, [this] {
        const QList<NoteElement> elements = scan();
        if (!elements.isEmpty())
            emit pulled(elements);
    });
}

QList<NoteElement> FolderRemote::scan()
{
    QList<NoteElement> elements;
    if (!m_available)
        return elements;
    const QDir rootFolder(root());
    // Hidden entries are sync tools' temporary files; only whole files are read.
    for (const QString &machine : rootFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(rootFolder.filePath(machine));
        for (const QFileInfo &info : folder.entryInfoList({u'*' + suffix}, QDir::Files)) {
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
    QFile file(path);
    if (file.size() > maximumFileSize || !file.open(QIODevice::ReadOnly)) {
        Log::line(
            QStringLiteral("skipping the synced note file %1: too large or unreadable").arg(path));
        return std::nullopt;
    }
    const auto plist = PropertyList::dictionaryFromXml(file.readAll());
    QString why = QStringLiteral("not a property list (truncated or still being synced?)");
    const auto element = plist ? NoteElement::fromPlist(*plist, &why) : std::nullopt;
    if (!element)
        Log::line(QStringLiteral("skipping the synced note file %1: %2").arg(path, why));
    return element;
}
