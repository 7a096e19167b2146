#include "SmallFilesystem.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

SmallFilesystem::SmallFilesystem(int kilobytes)
{
    if (::geteuid() != 0) {
        m_unavailable = QStringLiteral("mounting a small tmpfs needs root; run as root to see a "
                                       "real full disk");
        return;
    }
    QString output;
    m_mounted = run(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k,mode=0755").arg(kilobytes), QStringLiteral("tmpfs"),
                     m_mountPoint.path()},
                    &output);
    if (!m_mounted)
        m_unavailable = QStringLiteral("could not mount a tmpfs: %1").arg(output);
}

SmallFilesystem::~SmallFilesystem()
{
    if (!m_mounted)
        return;
    // A lazy unmount still detaches it when a test left a file open.
    if (!run(QStringLiteral("umount"), {m_mountPoint.path()}))
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint.path()});
}

void SmallFilesystem::fill(const QString &fileName) const
{
    QFile filler(path() + u'/' + fileName);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block.
    while (filler.write(block.left(1)) == 1) {
    }
}

bool SmallFilesystem::makeReadOnly() const
{
    return m_mounted && run(QStringLiteral("mount"),
                            {QStringLiteral("-o"), QStringLiteral("remount,ro"), path()});
}

void SmallFilesystem::drain(const QString &fileName) const
{
    QFile::remove(path() + u'/' + fileName);
}
