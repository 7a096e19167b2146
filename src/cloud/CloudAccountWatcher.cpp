#include "CloudAccountWatcher.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int pollMilliseconds = 1000;
constexpr int settleMilliseconds = 200;

} // namespace

CloudAccountWatcher::CloudAccountWatcher(CloudAccountFile file, QObject *parent)
    : QObject(parent), m_file(std::move(file))
{
    m_bytes = currentBytes(&m_existed);
    if (m_existed)
        m_file.warnWhenReadableByOthers();
    m_settings = m_existed ? m_file.readBytes(m_bytes) : std::nullopt;
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CloudAccountWatcher::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CloudAccountWatcher::check);
    connect(&m_poll, &QTimer::timeout, this, &CloudAccountWatcher::check);
    m_poll.setInterval(pollMilliseconds);
    watchPaths();
}

QByteArray CloudAccountWatcher::currentBytes(bool *exists) const
{
    QFile file(m_file.path());
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.read(64 * 1024 + 1) : QByteArray();
}

void CloudAccountWatcher::watchPaths()
{
    const QString folder = QFileInfo(m_file.path()).absolutePath();
    // An atomic replace gives the file a new inode, which the watcher loses; add it again.
    for (const QString &path : {folder, m_file.path()}) {
        if (QFileInfo::exists(path) && !m_watcher.files().contains(path) &&
            !m_watcher.directories().contains(path))
            m_watcher.addPath(path);
    }
    // A followed folder reports the file's creation, removal and replacement, and the file its
    // changes; polling then would only wake an idle application every second.
    const bool followed = m_watcher.directories().contains(folder);
    if (followed)
        m_poll.stop();
    else if (!m_poll.isActive())
        m_poll.start();
}

void CloudAccountWatcher::check()
{
    watchPaths();
    bool exists = false;
    const QByteArray bytes = currentBytes(&exists);
    if (exists == m_existed && bytes == m_bytes) {
        m_unsettled.reset();
        return;
    }
    // An editor may be half-way through writing the file: only a reading that stays the same a
    // moment later counts, so a half-written file never signs the user out.
    const auto reading = std::make_pair(exists, bytes);
    if (m_unsettled != reading) {
        m_unsettled = reading;
        QTimer::singleShot(settleMilliseconds, this, &CloudAccountWatcher::check);
        return;
    }
    m_unsettled.reset();
    m_existed = exists;
    m_bytes = bytes;
    if (exists)
        m_file.warnWhenReadableByOthers();
    auto settings = exists ? m_file.readBytes(bytes) : std::nullopt;
    if (settings == m_settings)
        return;
    m_settings = std::move(settings);
    emit settingsChanged();
}
