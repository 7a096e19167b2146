#pragma once

#include "CloudAccountFile.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <optional>
#include <utility>

// Follows account.plist while the application runs: created, removed or changed, the new
// reading is reported on the main thread within about a second. A file watcher answers at once;
// a one-second poll covers a folder the watcher cannot follow (or one not made yet), and only
// while it cannot.
class CloudAccountWatcher : public QObject
{
    Q_OBJECT
public:
    explicit CloudAccountWatcher(CloudAccountFile file, QObject *parent = nullptr);

    // The reading at construction or at the last change.
    const std::optional<CloudAccountSettings> &settings() const { return m_settings; }

signals:
    void settingsChanged();

private:
    void check();
    void watchPaths();
    static bool sameReading(const RegularFile::Contents &a, const RegularFile::Contents &b);

    CloudAccountFile m_file;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    RegularFile::Contents m_reading;
    std::optional<RegularFile::Contents> m_unsettled;
    std::optional<CloudAccountSettings> m_settings;
};
