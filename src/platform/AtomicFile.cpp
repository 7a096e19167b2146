#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<int(AtomicFile::Step)> &faultInjector()
{
    static std::function<int(AtomicFile::Step)> injector;
    return injector;
}

// errno of an injected fault for this step, 0 when the step should really run.
int injected(AtomicFile::Step step)
{
    const auto &injector = faultInjector();
    return injector ? injector(step) : 0;
}

QString reason(const char *what, int error)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(error)));
}

// A file name has at most 255 bytes; the temporary's suffix must fit beside the name.
constexpr qsizetype maximumBaseBytes = 200;
constexpr int suffixLength = 6;

QByteArray temporaryPath(const QByteArray &folder, const QByteArray &base)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(suffixLength, 'x');
    for (char &c : suffix)
        c = alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return folder + "/." + base.left(maximumBaseBytes) + ".tmp-" + suffix;
}

// Opens a fresh temporary beside the destination with the destination's permissions when it
// is a plain file, else the usual ones under the umask; -1 and errno set on failure.
int createTemporary(const QByteArray &folder, const QByteArray &base, bool ownerOnly,
                    QByteArray *path)
{
    struct stat existing {};
    const bool keepMode = !ownerOnly &&
                          ::lstat((folder + '/' + base).constData(), &existing) == 0 &&
                          S_ISREG(existing.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = temporaryPath(folder, base);
        const int fd =
            ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   ownerOnly ? 0600 : 0666);
        if (fd >= 0) {
            if (keepMode)
                ::fchmod(fd, existing.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int writeAll(int fd, QByteArrayView bytes)
{
    if (int error = injected(AtomicFile::Step::Write))
        return error;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

// After the rename the new content is in place; syncing the folder makes the rename itself
// survive a power cut. A folder that cannot be synced is no reason to report a failure.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool AtomicFile::write(const QString &path, QByteArrayView bytes, QString *error, bool ownerOnly)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray base = QFile::encodeName(info.fileName());
    const QByteArray destination = folder + '/' + base;
    const auto fail = [error](const char *what, int code) {
        if (error)
            *error = reason(what, code);
        return false;
    };
    if (base.isEmpty())
        return fail("no file name", EINVAL);

    QByteArray temporary;
    int code = injected(Step::Create);
    const int fd = code ? -1 : createTemporary(folder, base, ownerOnly, &temporary);
    if (fd < 0)
        return fail("cannot create a temporary file", code ? code : errno);
    const auto abandon = [&](const char *what, int failure) {
        ::unlink(temporary.constData());
        return fail(what, failure);
    };

    if ((code = writeAll(fd, bytes))) {
        ::close(fd);
        return abandon("cannot write", code);
    }
    if ((code = injected(Step::Sync)) || (::fsync(fd) != 0 && (code = errno))) {
        ::close(fd);
        return abandon("cannot sync", code);
    }
    const int closed = ::close(fd);
    if ((code = injected(Step::Close)) || (closed != 0 && (code = errno)))
        return abandon("cannot close", code);
    if ((code = injected(Step::Rename)) ||
        (::rename(temporary.constData(), destination.constData()) != 0 && (code = errno)))
        return abandon("cannot replace the file", code);
    syncFolder(folder);
    return true;
}

bool AtomicFile::isTemporaryName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

void AtomicFile::setFaultInjector(std::function<int(Step)> injector)
{
    faultInjector() = std::move(injector);
}
