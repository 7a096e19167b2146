#include "RedisServer.h"
#include "SyncedMachines.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

const QString passphrase = QStringLiteral("tea at the ritz");

std::string str(const QString &text)
{
    return text.toStdString();
}

CloudAccountSettings serverAccount(const QString &url, const QString &secret)
{
    CloudAccountSettings account;
    account.kind = CloudAccountSettings::Kind::server;
    account.location = url;
    account.passphrase = secret;
    return account;
}

} // namespace

class RedisEndToEndTest : public SyncedMachinesTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        signInBoth(serverAccount(url(), passphrase));
    }

    QString url() const { return server.url(":e2e-password"); }

    static RedisServer::Options options()
    {
        RedisServer::Options options = RedisServer::Options::signedIn("e2e-password");
        options.persistent = true;
        return options;
    }

    RedisServer server{options()};
};

TEST_F(RedisEndToEndTest, ANoteTypedOnOneMachineAppearsOnTheOther)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "typed on A"));
    QElapsedTimer travelled;
    travelled.start();
    // One save pass (2 s) and the way through the server.
    ASSERT_TRUE(b.shows("typed on A", std::chrono::milliseconds(5000))) << logs();
    RecordProperty("milliseconds", static_cast<int>(travelled.elapsed()));
    for (const SyncedMachine *machine : {&a, &b})
        EXPECT_FALSE(machine->log().contains("e2e-password"));
}

TEST_F(RedisEndToEndTest, EditsMadeWhileTheServerIsAwayMeetWhenItIsBack)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "one"));
    ASSERT_TRUE(b.shows("one")) << logs();
    // Keys typed while a rebuild replaces the windows have no window to land in; B waits
    // until the arrival has settled.
    QThread::msleep(1500);
    ASSERT_TRUE(b.xvfb.key(*b.window("one"), "ctrl+n"));
    ASSERT_TRUE(b.shows("New Note"));
    ASSERT_TRUE(b.xvfb.type(*b.window("New Note"), "two"));
    ASSERT_TRUE(b.shows("two") && a.shows("two")) << logs();

    server.stop();
    ASSERT_TRUE(a.append("one", " edited on A"));
    ASSERT_TRUE(b.append("two", " edited on B"));
    ASSERT_TRUE(a.shows("one edited on A") && b.shows("two edited on B")) << logs();
    // A restarts while the server is away: its replica holds the edit.
    a.app->sendSignal(SIGTERM);
    ASSERT_EQ(a.app->waitForExit(), 0) << logs();
    a.start();
    ASSERT_TRUE(a.shows("one edited on A")) << logs();
    QThread::msleep(1500); // retries while the server is away

    ASSERT_TRUE(server.restart());
    EXPECT_TRUE(a.shows("two edited on B", std::chrono::milliseconds(15000))) << logs();
    EXPECT_TRUE(b.shows("one edited on A", std::chrono::milliseconds(15000))) << logs();
    // B went away and came back once each, however many times it tried.
    EXPECT_EQ(b.logCount("is not available"), 1) << str(b.log());
    EXPECT_EQ(b.logCount("is available"), 2) << str(b.log()); // the start and the return
}

TEST_F(RedisEndToEndTest, AWrongPassphraseIsToldAndACorrectedOneResumes)
{
    b.signIn(serverAccount(url(), "tea at the savoy"));
    a.start();
    ASSERT_TRUE(a.shows("New Note")) << logs();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "only with the passphrase"));
    // Note names count seconds: B's first note must not be born in the same second as A's.
    QThread::msleep(1100);
    b.start();
    // The alert is a real message box on B's screen.
    ASSERT_TRUE(b.shows("Notes storage")) << logs();
    ASSERT_TRUE(b.xvfb.key(*b.window("Notes storage"), "Return"));
    EXPECT_EQ(b.logCount("the passphrase does not open the notes"), 1) << str(b.log());
    ASSERT_TRUE(b.xvfb.type(*b.window("New Note"), "kept on B"));
    ASSERT_TRUE(b.shows("kept on B")) << logs();
    EXPECT_FALSE(b.window("only with the passphrase"));

    b.signIn(serverAccount(url(), passphrase));
    EXPECT_TRUE(b.shows("only with the passphrase", std::chrono::milliseconds(10000))) << logs();
    EXPECT_TRUE(a.shows("kept on B", std::chrono::milliseconds(10000))) << logs();
}
