#pragma once

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <system_error>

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

    // Temporary files a killed process left behind; nobody else writes ours while we hold the
    // single-instance lock, so every one of them is stale.
    static void removeStaleTemporaries(const QString &folder)
    {
        const QStringList hidden =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &entry : hidden) {
            if (AtomicFile::isTemporaryName(entry) && QFile::remove(folder + u'/' + entry))
                Log::line(
                    QStringLiteral("removed the stale temporary file %1/%2").arg(folder, entry));
        }
    }

private:
    static QString failed(const QString &reason)
    {
        Log::line(QStringLiteral("error creating application support directory: %1").arg(reason));
        return {};
    }
};
