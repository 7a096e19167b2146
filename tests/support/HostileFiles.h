#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// Things a folder written by others may hold where a reader expects a small regular file.
enum class HostileFile { LinkToEndlessDevice, Fifo, Socket, Folder };

inline const char *nameOf(HostileFile kind)
{
    switch (kind) {
    case HostileFile::LinkToEndlessDevice:
        return "symbolic link to /dev/zero";
    case HostileFile::Fifo:
        return "FIFO without a writer";
    case HostileFile::Socket:
        return "socket";
    case HostileFile::Folder:
        return "folder";
    }
    return "?";
}

// Puts one at `path`, creating the folders above it; false when the system refused.
inline bool putHostileFile(HostileFile kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case HostileFile::LinkToEndlessDevice:
        return ::symlink("/dev/zero", name.constData()) == 0;
    case HostileFile::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case HostileFile::Folder:
        return QDir().mkpath(path);
    case HostileFile::Socket: {
        // A socket's path must be short: it is bound in a short folder, then moved into place.
        QTemporaryDir shortFolder(QStringLiteral("/tmp/sXXXXXX"));
        const QByteArray bound = QFile::encodeName(shortFolder.path() + QStringLiteral("/s"));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, bound.constData(), sizeof address.sun_path - 1);
        const bool made = fd >= 0 &&
                          ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                          ::rename(bound.constData(), name.constData()) == 0;
        if (fd >= 0)
            ::close(fd);
        return made;
    }
    }
    return false;
}

constexpr HostileFile allHostileFiles[] = {HostileFile::LinkToEndlessDevice, HostileFile::Fifo,
                                           HostileFile::Socket, HostileFile::Folder};
