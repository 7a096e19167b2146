#pragma once

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>

#include <sys/stat.h>

// The local store's folder. Shared by the delegate and the browsers, which all look it up the
// same way and need no delegate state for it.
class NoteFolder
{
public:
    // "~/Library/Application Support/Notelark2" under the current HOME, whether it exists or not.
    static QString location()
    {
        return QDir::cleanPath(QDir::homePath() +
                               QStringLiteral("/Library/Application Support/Notelark2"));
    }

    // The folder, created with its parents when nothing is there yet. A null string and a log
    // line when it cannot be created or a non-folder stands in its place: every save asks, so
    // an existing folder costs one stat and nothing more.
    static QString path()
    {
        const QString folder = location();
        const QFileInfo info(folder);
        if (info.exists()) {
            if (info.isDir())
                return folder;
            return failed(QStringLiteral("%1 is not a folder").arg(folder));
        }
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
        if (error) {
            return failed(
                QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(error.message())));
        }
        return folder;
    }

    // Any entry at the path counts, a dangling symlink too: a name is taken while anything
    // stands there.
    static bool entryExists(const QString &path)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    }

    struct Entry {
        QString name;
        bool symLink = false;
    };
    // Every entry but "." and "..", sorted by name as QDir::Name sorts them. Read straight from
    // the directory, without a stat per entry: the folder may hold ten thousand notes.
    static std::vector<Entry> entries(const QString &folder)
    {
        std::vector<Entry> found;
        DIR *directory = ::opendir(QFile::encodeName(folder).constData());
        if (!directory)
            return found;
        while (const dirent *entry = ::readdir(directory)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            bool symLink = entry->d_type == DT_LNK;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                symLink = ::fstatat(::dirfd(directory), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(info.st_mode);
            }
            found.push_back({QFile::decodeName(name), symLink});
        }
        ::closedir(directory);
        std::sort(found.begin(), found.end(),
                  [](const Entry &a, const Entry &b) { return a.name < b.name; });
        return found;
    }

    // Temporary files a killed process left behind; nobody else writes ours while we hold the
    // single-instance lock, so every one of them is stale.
    static void removeStaleTemporaries(const QString &folder, const std::vector<Entry> &entries)
    {
        for (const Entry &entry : entries) {
            if (entry.name.startsWith(u'.') && AtomicFile::isTemporaryName(entry.name) &&
                QFile::remove(folder + u'/' + entry.name))
                Log::line(QStringLiteral("removed the stale temporary file %1/%2")
                              .arg(folder, entry.name));
        }
    }

private:
    static QString failed(const QString &reason)
    {
        Log::line(QStringLiteral("error creating application support directory: %1").arg(reason));
        return {};
    }
};
