#include "RedisServer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <hiredis/hiredis.h>

#include <csignal>
#include <sys/prctl.h>

#include <memory>
#include <vector>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

RedisServer::RedisServer() : RedisServer(Options{}) {}

RedisServer::RedisServer(Options options) : m_options(std::move(options))
{
    for (int attempt = 0; attempt < 5 && !isRunning(); ++attempt) {
        m_port = freeLoopbackPort();
        start();
    }
}

RedisServer::~RedisServer()
{
    stop();
}

bool RedisServer::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString RedisServer::url(const QString &credentials, int db) const
{
    QString text = QStringLiteral("redis://");
    if (!credentials.isEmpty())
        text += credentials + QLatin1Char('@');
    text += loopback + QLatin1Char(':') + QString::number(m_port);
    if (db != 0)
        text += QLatin1Char('/') + QString::number(db);
    return text;
}

bool RedisServer::start()
{
    if (m_port == 0)
        return false;
    // The ACL rules go in a file of their own: on the command line they could not hold spaces.
    QStringList arguments{QStringLiteral("--bind"),       loopback,
                          QStringLiteral("--port"),       QString::number(m_port),
                          QStringLiteral("--dir"),        m_dir.path(),
                          QStringLiteral("--save"),       QString(),
                          QStringLiteral("--appendonly"), QStringLiteral("no"),
                          QStringLiteral("--daemonize"),  QStringLiteral("no"),
                          QStringLiteral("--logfile"),    m_dir.filePath(QStringLiteral("log"))};
    if (!m_options.users.isEmpty()) {
        QFile acl(m_dir.filePath(QStringLiteral("users.acl")));
        QString text =
            m_options.password.isEmpty()
                ? QStringLiteral("user default on nopass ~* &* +@all\n")
                : QStringLiteral("user default on #%1 ~* &* +@all\n")
                      .arg(QString::fromLatin1(QCryptographicHash::hash(m_options.password.toUtf8(),
                                                                        QCryptographicHash::Sha256)
                                                   .toHex()));
        for (const QString &rule : m_options.users)
            text += QStringLiteral("user ") + rule + QLatin1Char('\n');
        if (acl.open(QIODevice::WriteOnly | QIODevice::Truncate))
            acl.write(text.toUtf8());
        arguments << QStringLiteral("--aclfile") << acl.fileName();
    } else if (!m_options.password.isEmpty()) {
        arguments << QStringLiteral("--requirepass") << m_options.password;
    }
    if (m_options.persistent)
        arguments << QStringLiteral("--appendonly") << QStringLiteral("yes")
                  << QStringLiteral("--appendfsync") << QStringLiteral("always");
    arguments << m_options.extraArguments;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave its server behind: holding the test's output open, it
    // would keep CTest waiting for that test until its timeout.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QStringLiteral("redis-server"), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    if (waitUntilAnswering())
        return true;
    stop();
    // Why it did not come up, for the failing test's output.
    QFile log(m_dir.filePath(QStringLiteral("log")));
    if (log.open(QIODevice::ReadOnly))
        qWarning("redis-server did not start:\n%s", log.readAll().right(2000).constData());
    return false;
}

bool RedisServer::waitUntilAnswering()
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && isRunning()) {
        std::unique_ptr<redisContext, decltype(&redisFree)> context(
            redisConnect(loopback.toUtf8().constData(), m_port), redisFree);
        if (context && !context->err)
            return true;
        m_process.waitForFinished(20);
    }
    return false;
}

void RedisServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RedisServer::restart()
{
    stop();
    return start();
}

std::optional<RedisReply> RedisServer::run(const QList<QByteArray> &arguments) const
{
    const timeval timeout{5, 0};
    std::unique_ptr<redisContext, decltype(&redisFree)> context(
        redisConnectWithTimeout(loopback.toUtf8().constData(), m_port, timeout), redisFree);
    if (!context || context->err)
        return std::nullopt;
    redisSetTimeout(context.get(), timeout);
    auto call = [&context](const QList<QByteArray> &command) -> std::optional<RedisReply> {
        std::vector<const char *> argv;
        std::vector<size_t> lengths;
        for (const QByteArray &argument : command) {
            argv.push_back(argument.constData());
            lengths.push_back(static_cast<size_t>(argument.size()));
        }
        auto *reply = static_cast<redisReply *>(redisCommandArgv(
            context.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()));
        if (!reply)
            return std::nullopt;
        RedisReply copy = RedisReply::fromHiredis(*reply);
        freeReplyObject(reply);
        return copy;
    };
    if (!m_options.password.isEmpty() && !call({"AUTH", m_options.password.toUtf8()}))
        return std::nullopt;
    return call(arguments);
}
