#pragma once

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <system_error>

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

private:
    static QString failed(const QString &reason)
    {
        Log::line(QStringLiteral("error creating application support directory: %1").arg(reason));
        return {};
    }
};
