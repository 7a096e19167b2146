#pragma once

#include <QString>
#include <QTemporaryDir>

// A real, small tmpfs mounted for one test and unmounted when it ends, to see what a full
// disk does. Mounting needs root; unavailable() says why when it could not be had.
class SmallFilesystem
{
public:
    explicit SmallFilesystem(int kilobytes = 256);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    // Empty when mounted; otherwise the reason, for GTEST_SKIP.
    QString unavailable() const { return m_unavailable; }
    QString path() const { return m_mountPoint.path(); }
    // Fills the filesystem to the last byte with a file of that name.
    void fill(const QString &fileName = QStringLiteral("filler")) const;
    // Remounts it read-only, as a failing disk is; false when that did not work.
    bool makeReadOnly() const;
    // Frees the space fill() took.
    void drain(const QString &fileName = QStringLiteral("filler")) const;

private:
    QTemporaryDir m_mountPoint;
    QString m_unavailable;
    bool m_mounted = false;
};
