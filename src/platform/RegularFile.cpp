#include "RegularFile.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Contents = RegularFile::Contents;
using Outcome = RegularFile::Outcome;

Contents failed(Outcome outcome, const QString &problem)
{
    return {outcome, QByteArray(), problem};
}

Contents failedWithErrno(int error)
{
    const Outcome outcome =
        error == ENOENT || error == ENOTDIR ? Outcome::Missing : Outcome::Unreadable;
    return failed(outcome, QString::fromLocal8Bit(std::strerror(error)));
}

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

Contents notRegular(mode_t mode)
{
    return failed(Outcome::NotRegular,
                  QStringLiteral("not a regular file but %1").arg(kindOf(mode)));
}

int openForReading(const QByteArray &name, int extraFlags)
{
    // Non-blocking, so that a FIFO put there between the look and the open cannot hang us; and
    // without touching the access time where we may: a launch would otherwise write the inode of
    // every note it reads.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extraFlags;
    int fd = ::open(name.constData(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(name.constData(), flags);
    return fd;
}

} // namespace

RegularFile::Contents RegularFile::read(const QString &path, qint64 limit, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    // Looked at before it is opened for reading: opening a device or a FIFO can block or act.
    struct stat looked {};
    {
        const int probe = ::open(name.constData(), O_PATH | O_CLOEXEC | noFollow);
        if (probe < 0)
            return failedWithErrno(errno);
        const int result = ::fstat(probe, &looked);
        const int error = errno;
        ::close(probe);
        if (result != 0)
            return failedWithErrno(error);
    }
    if (!S_ISREG(looked.st_mode))
        return notRegular(looked.st_mode);

    const int fd = openForReading(name, noFollow);
    if (fd < 0)
        return errno == ELOOP ? notRegular(S_IFLNK) : failedWithErrno(errno);
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return failedWithErrno(errno);
    if (!S_ISREG(opened.st_mode))
        return notRegular(opened.st_mode);
    if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino)
        return failed(Outcome::Unreadable, QStringLiteral("replaced while it was opened"));

    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(limit);
    if (opened.st_size > limit)
        return failed(Outcome::TooLarge, tooLarge);
    // The size is only a hint: the file may grow while it is read, so the limit is counted on
    // what arrives.
    QByteArray bytes(std::clamp<qint64>(opened.st_size + 1, 1, limit + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > limit)
                return failed(Outcome::TooLarge, tooLarge);
            bytes.resize(std::min<qint64>(std::max<qint64>(bytes.size() * 2, 4096), limit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failedWithErrno(errno);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return {Outcome::Read, bytes, QString()};
}
