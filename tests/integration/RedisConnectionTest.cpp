/*
 * Tests RedisConnection against a real RedisServer and against fake TCP servers: signing in as the
 * default or an ACL user, selecting a database, reporting refused sign-ins through the unavailable
 * signal, retrying with growing pauses, reconnecting and resubscribing after a server restart, and
 * giving up cleanly on misbehaving servers. openConnection sets short timings before opening, and
 * runAndWait spins the event loop until the command's callback fires. A command on a connection
 * that is not usable gets an empty reply.
 */
#include "cloud/RedisConnection.h"
#include "RedisServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Milliseconds to wait for any one event in these tests.
constexpr int patience = 5000;

RedisConnection::Timing quickTiming()
{
    // One-second timeouts let silent servers fail well within patience; retry pauses start at 50
    // ms and are capped at 200 ms.
    return {.connectTimeoutMs = 1000,
            .replyTimeoutMs = 1000,
            .firstRetryMs = 50,
            .longestRetryMs = 200};
}

std::unique_ptr<RedisConnection> openConnection(const QString &url)
{
    auto connection = std::make_unique<RedisConnection>(RedisUrl::parse(url).url.value());
    // The timings are set before open, so even the first attempt uses them.
    connection->setTiming(quickTiming());
    connection->open();
    return connection;
}

// The result stays empty when the callback brings no reply; done is only set by the callback, so a
// test expecting no reply also expects the callback to run within patience.
std::optional<RedisReply> runAndWait(RedisConnection &connection, const QList<QByteArray> &args)
{
    std::optional<RedisReply> result;
    bool done = false;
    connection.command(args, [&](const auto &reply) {
        result = reply;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, patience));
    return result;
}

QString firstWhy(QSignalSpy &unavailable)
{
    // The reason is the first argument of the first unavailable emission, or an empty string if
    // none has fired.
    return unavailable.isEmpty() ? QString() : unavailable.first().first().toString();
}

TEST(RedisConnectionTest, SignsInAndRunsCommands)
{
    RedisServer server(RedisServer::Options::signedIn(
        QStringLiteral("open sesame"), {QStringLiteral("alice on >wonder ~* &* +@all")}));
    ASSERT_TRUE(server.isRunning());
    struct Case {
        const char *label;
        QString credentials;
        int db;
    };
    // Credentials are written as user:password, or :password for the default user, with the space
    // percent-encoded.
    const Case cases[] = {
        {"default user's password", QStringLiteral(":open%20sesame"), 0},
        {"ACL user and password", QStringLiteral("alice:wonder"), 0},
        {"another database", QStringLiteral("alice:wonder"), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto connection = openConnection(server.url(c.credentials, c.db));
        QSignalSpy unavailable(connection.get(), &RedisConnection::unavailable);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connection->isReady(); }, patience))
            << firstWhy(unavailable).toStdString();
        const QByteArray key = QByteArray("key-") + c.label;
        EXPECT_TRUE(runAndWait(*connection, {"SET", key, "value"})->isOk());
        EXPECT_EQ(runAndWait(*connection, {"GET", key})->text, "value");
        const auto stored =
            server.run({"EVAL", "redis.call('SELECT', ARGV[1]) return redis.call('GET', KEYS[1])",
                        "1", key, QByteArray::number(c.db)});
        EXPECT_EQ(stored->text, "value");
    }
}

TEST(RedisConnectionTest, RefusedSignInsSayWhyAndNeverShowThePassword)
{
    RedisServer server(RedisServer::Options::signedIn(
        QStringLiteral("right"), {QStringLiteral("bob on >bobpass ~* &* +@all")}));
    ASSERT_TRUE(server.isRunning());
    struct Case {
        const char *label;
        QString credentials;
        int db;
        const char *why;
    };
    // Each refusal has its own reason: no password gives NOAUTH, a wrong password or an unknown
    // user gives WRONGPASS, and a database number of 99 cannot be selected.
    const Case cases[] = {
        {"no password", QString(), 0, "NOAUTH"},
        {"wrong password", QStringLiteral(":wrong-secret"), 0, "WRONGPASS"},
        {"unknown user", QStringLiteral("mallory:wrong-secret"), 0, "WRONGPASS"},
        {"database out of range", QStringLiteral(":right"), 99, "could not be selected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto connection = openConnection(server.url(c.credentials, c.db));
        QSignalSpy unavailable(connection.get(), &RedisConnection::unavailable);
        ASSERT_TRUE(unavailable.wait(patience));
        EXPECT_FALSE(connection->isReady());
        EXPECT_TRUE(firstWhy(unavailable).contains(QString::fromUtf8(c.why)))
            << firstWhy(unavailable).toStdString();
        // The reason must not echo the password that was offered.
        EXPECT_FALSE(firstWhy(unavailable).contains(QStringLiteral("wrong-secret")));
        // Once the connection is unavailable, a command gets no reply instead of waiting.
        EXPECT_FALSE(runAndWait(*connection, {"PING"}));
    }
}

TEST(RedisConnectionTest, KeepsTryingARefusingPortWithGrowingPauses)
{
    // The probe listens on a free port and closes when the lambda returns, leaving a port where
    // connections are refused.
    const quint16 port = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    auto connection = openConnection(QStringLiteral("redis://127.0.0.1:%1").arg(port));
    QSignalSpy unavailable(connection.get(), &RedisConnection::unavailable);
    QTest::qWait(700);
    // Pauses of 50, 100, 200, 200 ms: a handful of attempts, not hundreds.
    EXPECT_GE(unavailable.size(), 3);
    EXPECT_LE(unavailable.size(), 6);
    EXPECT_TRUE(firstWhy(unavailable).contains(QStringLiteral("could not connect")));
}

TEST(RedisConnectionTest, ComesBackWhenTheServerDoes)
{
    RedisServer server;
    auto connection = openConnection(server.url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection->isReady(); }, patience));
    QSignalSpy unavailable(connection.get(), &RedisConnection::unavailable);
    QSignalSpy ready(connection.get(), &RedisConnection::ready);

    server.stop();
    // Stopping the server reports a lost connection, and commands get no reply until the restarted
    // server brings the ready signal back.
    ASSERT_TRUE(unavailable.wait(patience));
    EXPECT_TRUE(firstWhy(unavailable).contains(QStringLiteral("lost")));
    EXPECT_FALSE(runAndWait(*connection, {"PING"}));

    ASSERT_TRUE(server.restart());
    ASSERT_TRUE(ready.wait(patience));
    EXPECT_EQ(runAndWait(*connection, {"PING"})->text, "PONG");
}

TEST(RedisConnectionTest, SubscriberHearsMessagesAgainAfterAReconnect)
{
    RedisServer server;
    auto listener = openConnection(server.url());
    QByteArrayList heard;
    // The subscription is registered before the connection is ready and has to be sent to the
    // server again after a reconnect.
    listener->subscribe("news", [&](const QByteArray &message) { heard.append(message); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->isReady(); }, patience));
    // Publishing again on each poll copes with messages sent before the subscription is active,
    // since the server delivers a message only to subscribers present when it is published.
    auto publishUntilHeard = [&](const QByteArray &message) {
        return QTest::qWaitFor(
            [&] {
                server.run({"PUBLISH", "news", message});
                return heard.contains(message);
            },
            patience);
    };
    EXPECT_TRUE(publishUntilHeard("first"));

    QSignalSpy ready(listener.get(), &RedisConnection::ready);
    server.stop();
    ASSERT_TRUE(server.restart());
    ASSERT_TRUE(ready.wait(patience));
    EXPECT_TRUE(publishUntilHeard("second"));
    // The channel name never reaches the handler, so subscribe confirmations are not passed on as
    // messages.
    EXPECT_FALSE(heard.contains("news"));
}

// A program on the port that is not a working Redis server: it answers the sign-in (or not)
// and then misbehaves on the first command. Each misbehaviour ends in a lost connection with
// a reason, and the pending command gets no reply: never a crash or a hang.
TEST(RedisConnectionTest, MisbehavingServersEndInALostConnection)
{
    struct Case {
        const char *label;
        bool answersSignIn;
        QByteArray answer; // to the first command; empty: say nothing
        bool close;
        const char *why;
    };
    // Silent from the start never answers the sign-in, so the connection is never ready and fails
    // on the connect timeout; silent on a command trips the reply timeout; garbage, and a reply
    // cut off mid-bulk-string followed by a close, end as a lost connection.
    const Case cases[] = {
        {"silent from the start", false, {}, false, "no answer within"},
        {"silent on a command", true, {}, false, "longer than"},
        {"garbage", true, "this is not redis\r\n", false, "lost"},
        {"drops mid-reply", true, "$100\r\nonly a part", true, "lost"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTcpServer fake;
        ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
        // The vector takes ownership of each accepted socket, so the sockets live until the case
        // ends.
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        QObject::connect(&fake, &QTcpServer::newConnection, [&] {
            QTcpSocket *client = fake.nextPendingConnection();
            clients.emplace_back(client);
            // Each client has its own counter of received chunks: chunk 0 is the first thing the
            // connection sends, and chunk 1 is the first command.
            auto chunks = std::make_shared<int>(0);
            QObject::connect(client, &QTcpSocket::readyRead, client, [client, chunks, &c] {
                client->readAll();
                const int chunk = (*chunks)++;
                if (chunk == 0 && c.answersSignIn)
                    client->write("+OK\r\n");
                if (chunk == 1 && !c.answer.isEmpty())
                    client->write(c.answer);
                client->flush();
                if (chunk == 1 && c.close)
                    client->disconnectFromHost();
            });
        });
        auto connection =
            openConnection(QStringLiteral("redis://127.0.0.1:%1").arg(fake.serverPort()));
        QSignalSpy unavailable(connection.get(), &RedisConnection::unavailable);
        if (c.answersSignIn) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return connection->isReady(); }, patience));
            // The GET gets no reply, because the fake either stays silent past the reply timeout,
            // sends something that is not a reply, or closes mid-reply.
            EXPECT_FALSE(runAndWait(*connection, {"GET", "k"}));
        }
        // The unavailable signal may already have fired during the GET, so it is only waited for
        // if the spy is still empty.
        ASSERT_TRUE(!unavailable.isEmpty() || unavailable.wait(patience));
        EXPECT_TRUE(firstWhy(unavailable).contains(QString::fromUtf8(c.why)))
            << firstWhy(unavailable).toStdString();
        connection.reset();
    }
}

} // namespace
