#include "SingleInstance.h"

#include "AtomicFile.h"
#include "Log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {

const QByteArray request = QByteArrayLiteral("new-note\n");
const QByteArray answer = QByteArrayLiteral("ok\n");
// A request is one short line; a peer that sends more is not one of ours.
constexpr qint64 longestRequest = 64;
// Pause between attempts while the primary has the lock but does not listen yet.
constexpr int retryPause = 50;

QString serverNameFor(const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("notelark-%1-%2")
        .arg(QString::fromLatin1(hash.left(8).toHex()), QString::number(::getuid()));
}

int remainingOf(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// One attempt: true when the primary accepted the request and answered.
bool askPrimary(const QString &serverName, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(remainingOf(deadline)))
        return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(remainingOf(deadline)))
        return false;
    QByteArray reply;
    while (!reply.endsWith('\n') && reply.size() < longestRequest) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingOf(deadline)))
            return false;
        reply += socket.read(longestRequest - reply.size());
    }
    socket.disconnectFromServer();
    return reply == answer;
}

} // namespace

SingleInstance::SingleInstance(const QString &key, const QString &lockFolder, QObject *parent)
    : QObject(parent), m_serverName(serverNameFor(key)), m_lockFolder(lockFolder)
{
    QDir().mkpath(lockFolder);
    m_lock = std::make_unique<QLockFile>(lockFolder + QStringLiteral("/instance.lock"));
    // Age never makes the lock stale (the primary may run for weeks); only a lock whose
    // process has died is taken over.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            m_lockFailure = whyTheLockCannotBeWritten();
        return false;
    }
    // We hold the lock, so a socket file left behind belongs to a primary that died.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > longestRequest)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(longestRequest);
                if (line != request) {
                    socket->abort();
                    return;
                }
                socket->write(answer);
                socket->flush();
                emit anotherLaunchRequested();
            });
        }
    });
    if (!m_server->listen(m_serverName))
        Log::line(QStringLiteral("cannot listen for other launches on %1: %2")
                      .arg(m_serverName, m_server->errorString()));
    return true;
}

// The lock file does not say why it failed; writing a file beside it does.
QString SingleInstance::whyTheLockCannotBeWritten() const
{
    const QString lockPath = m_lockFolder + QStringLiteral("/instance.lock");
    const QString probe = m_lockFolder + QStringLiteral("/.instance.lock-probe");
    QString reason;
    if (AtomicFile::write(probe, QByteArray::number(QCoreApplication::applicationPid()), &reason)) {
        QFile::remove(probe);
        reason = m_lock->error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                               : QStringLiteral("unknown error");
    }
    return QStringLiteral("cannot write the lock file %1: %2").arg(lockPath, reason);
}

bool SingleInstance::notifyPrimary(int timeoutMilliseconds) const
{
    const QDeadlineTimer deadline(std::max(0, timeoutMilliseconds));
    for (;;) {
        if (askPrimary(m_serverName, deadline))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min(retryPause, remainingOf(deadline))));
        if (deadline.hasExpired())
            return false;
    }
}
