#include "CloudAccountWatcher.h"

#include <QFileInfo>

namespace {

constexpr int pollMilliseconds = 1000;
constexpr int settleMilliseconds = 200;

} // namespace

CloudAccountWatcher::CloudAccountWatcher(CloudAccountFile file, QObject *parent)
    : QObject(parent), m_file(std::move(file))
{
    m_reading = m_file.contents();
    if (m_reading.isRead())
        m_file.warnWhenReadableByOthers();
    m_settings = m_file.readContents(m_reading);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CloudAccountWatcher::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CloudAccountWatcher::check);
    connect(&m_poll, &QTimer::timeout, this, &CloudAccountWatcher::check);
    m_poll.setInterval(pollMilliseconds);
    watchPaths();
}

bool CloudAccountWatcher::sameReading(const RegularFile::Contents &a,
                                      const RegularFile::Contents &b)
{
    return a.outcome == b.outcome && a.bytes == b.bytes;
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
    RegularFile::Contents reading = m_file.contents();
    if (sameReading(reading, m_reading)) {
        m_unsettled.reset();
        return;
    }
    // An editor may be half-way through writing the file: only a reading that stays the same a
    // moment later counts, so a half-written file never signs the user out.
    if (!m_unsettled || !sameReading(*m_unsettled, reading)) {
        m_unsettled = std::move(reading);
        QTimer::singleShot(settleMilliseconds, this, &CloudAccountWatcher::check);
        return;
    }
    m_unsettled.reset();
    m_reading = std::move(reading);
    if (m_reading.isRead())
        m_file.warnWhenReadableByOthers();
    auto settings = m_file.readContents(m_reading);
    if (settings == m_settings)
        return;
    m_settings = std::move(settings);
    emit settingsChanged();
}
