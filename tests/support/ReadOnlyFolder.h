#pragma once

#include <QString>

// Makes a folder refuse new files for the lifetime of the object: its permissions for a user,
// the immutable attribute for root (whom permissions do not stop). applied() is false when
// neither works here.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool applied() const { return m_applied; }

private:
    QString m_path;
    bool m_applied = false;
};
