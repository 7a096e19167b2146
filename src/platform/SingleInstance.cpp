#include "SingleInstance.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Utf8ChunkDecoder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray answerDone = QByteArrayLiteral("ok\n");
const QByteArray answerReported = QByteArrayLiteral("ok ");
const QByteArray answerRefused = QByteArrayLiteral("error ");
// A request is one line: the command word, then a space and the argument in Base64.
constexpr qint64 longestRequest = 64 + (SingleInstance::longestArgument + 2) / 3 * 4;
constexpr qint64 longestAnswer = 4096;
// Pause between attempts while the primary has the lock but does not listen yet.
constexpr int retryPause = 50;

// The user's runtime folder is theirs alone; /tmp is shared with everyone.
QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    return QDir::tempPath();
}

QString serverNameFor(const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return socketFolder() +
           QStringLiteral("/notelark-%1-%2")
               .arg(QString::fromLatin1(hash.left(8).toHex()), QString::number(::getuid()));
}

int remainingOf(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

QByteArray encodeRequest(const SingleInstance::Request &request)
{
    QByteArray line = request.command.toUtf8();
    if (!request.argument.isNull())
        line += ' ' + request.argument.toUtf8().toBase64();
    return line + '\n';
}

struct DecodedRequest {
    SingleInstance::Request request;
    QByteArray argument; // as it arrived, before it is taken for UTF-8
};

std::optional<DecodedRequest> decodeRequest(QByteArray line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    line.chop(1);
    const qsizetype space = line.indexOf(' ');
    const QByteArray word = space < 0 ? line : line.left(space);
    if (word.isEmpty() || word.size() > 32)
        return std::nullopt;
    DecodedRequest decoded{{QString::fromLatin1(word), QString()}, QByteArray()};
    if (space >= 0) {
        auto argument = QByteArray::fromBase64Encoding(line.mid(space + 1),
                                                       QByteArray::AbortOnBase64DecodingErrors);
        if (!argument)
            return std::nullopt;
        decoded.argument = std::move(*argument);
        decoded.request.argument = QString::fromUtf8(decoded.argument);
        if (decoded.request.argument.isNull())
            decoded.request.argument = QLatin1String("");
    }
    return decoded;
}

// What arrives here meets the limits the command line sets on its values, whoever sent it.
std::optional<QString> refusalOf(const QByteArray &argument)
{
    if (argument.size() > SingleInstance::longestArgument)
        return QStringLiteral("the text is longer than 8 MiB");
    if (!Utf8ChunkDecoder::isValid(argument.constData(), argument.size()))
        return QStringLiteral("the text is not valid UTF-8");
    return std::nullopt;
}

// A socket file that another user put where ours belongs must not receive our requests.
bool belongsToAnotherUser(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return info.st_uid != ::getuid();
}

bool peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                     &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// One attempt. nullopt when nobody could be reached, so the caller may try again.
std::optional<SingleInstance::Answer> askPrimary(const QString &serverName, const QByteArray &line,
                                                 const QDeadlineTimer &deadline,
                                                 int exitTimeoutMilliseconds)
{
    using Answer = SingleInstance::Answer;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(remainingOf(deadline)))
        return std::nullopt;
    const Answer noAnswer{Answer::NoAnswer, QString()};
    socket.write(line);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingOf(deadline)))
            return noAnswer;
    }
    QByteArray reply;
    while (!reply.endsWith('\n') && reply.size() < longestAnswer) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingOf(deadline)))
            return noAnswer;
        reply += socket.read(longestAnswer - reply.size());
    }
    if (reply == answerDone) {
        if (exitTimeoutMilliseconds > 0 && socket.state() == QLocalSocket::ConnectedState &&
            !socket.waitForDisconnected(exitTimeoutMilliseconds))
            return Answer{Answer::NoAnswer, QStringLiteral("it did not end in time")};
        socket.disconnectFromServer();
        return Answer{Answer::Done, QString()};
    }
    if (reply.startsWith(answerReported) && reply.endsWith('\n')) {
        const auto report =
            QByteArray::fromBase64Encoding(reply.mid(answerReported.size()).trimmed());
        return Answer{Answer::Done, report ? QString::fromUtf8(*report) : QString()};
    }
    if (reply.startsWith(answerRefused)) {
        const auto message =
            QByteArray::fromBase64Encoding(reply.mid(answerRefused.size()).trimmed());
        return Answer{Answer::Refused, message ? QString::fromUtf8(*message) : QString()};
    }
    return noAnswer;
}

} // namespace

const QString SingleInstance::newNoteCommand = QStringLiteral("new-note");
const QString SingleInstance::showCommand = QStringLiteral("show");
const QString SingleInstance::quitCommand = QStringLiteral("quit");
const QString SingleInstance::toggleCommand = QStringLiteral("toggle");
const QString SingleInstance::hideAllCommand = QStringLiteral("hide-all");
const QString SingleInstance::showAllCommand = QStringLiteral("show-all");
const QString SingleInstance::importCommand = QStringLiteral("import");
const QString SingleInstance::restoreCommand = QStringLiteral("restore");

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

QString SingleInstance::socketPath() const
{
    return m_serverName;
}

bool SingleInstance::tryLock()
{
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        m_lockFailure = whyTheLockCannotBeWritten();
    return false;
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    if (!tryLock())
        return false;
    // We hold the lock, so a socket file left behind belongs to a primary that died.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    if (!m_server->listen(m_serverName))
        Log::line(QStringLiteral("cannot listen for other launches on %1: %2")
                      .arg(m_serverName, m_server->errorString()));
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        Log::line(QStringLiteral("refused a request from another user"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > longestRequest)
                socket->abort();
            return;
        }
        const QByteArray answer = answerTo(socket->readLine());
        if (answer.isEmpty()) {
            socket->abort();
            return;
        }
        socket->write(answer);
        socket->flush();
    });
}

// An empty answer hangs up: the peer is not one of ours.
QByteArray SingleInstance::answerTo(const QByteArray &line)
{
    const auto decoded = decodeRequest(line);
    if (!decoded)
        return {};
    const Request &request = decoded->request;
    if (!m_handler) {
        if (request.command != newNoteCommand || !request.argument.isNull())
            return {};
        emit anotherLaunchRequested();
        return answerDone;
    }
    if (std::optional<QString> refusal = refusalOf(decoded->argument))
        return answerRefused + refusal->toUtf8().toBase64() + '\n';
    const Reply reply = m_handler(request);
    if (reply.refusal)
        return answerRefused + reply.refusal->toUtf8().toBase64() + '\n';
    if (reply.report.isEmpty())
        return answerDone;
    return answerReported + reply.report.toUtf8().toBase64() + '\n';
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
    return sendRequest({newNoteCommand, QString()}, timeoutMilliseconds).kind == Answer::Done;
}

SingleInstance::Answer SingleInstance::sendRequest(const Request &request, int timeoutMilliseconds,
                                                   int exitTimeoutMilliseconds) const
{
    if (belongsToAnotherUser(socketPath()))
        return {Answer::NotOurs, socketPath()};
    const QByteArray line = encodeRequest(request);
    const QDeadlineTimer deadline(std::max(0, timeoutMilliseconds));
    for (;;) {
        if (auto answer = askPrimary(m_serverName, line, deadline, exitTimeoutMilliseconds))
            return *answer;
        if (deadline.hasExpired())
            return {};
        QThread::msleep(static_cast<unsigned long>(std::min(retryPause, remainingOf(deadline))));
        if (deadline.hasExpired())
            return {};
    }
}
