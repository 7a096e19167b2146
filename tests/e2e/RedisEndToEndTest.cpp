#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "RedisServer.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "cloud/CloudAccountFile.h"
#include "platform/PropertyList.h"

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

// One machine: its own display and HOME (so its own machine id), signed in to the server with
// cloud storage chosen.
struct Machine {
    void signIn(const QString &url, const QString &secret)
    {
        const QString config = profile.home() + "/.config/Notelark2";
        PropertyList::writeToFile({{"storeOption", qint64(1)}, {"verbosity", qint64(4)}},
                                  config + "/defaults.plist");
        CloudAccountSettings settings;
        settings.kind = CloudAccountSettings::Kind::server;
        settings.location = url;
        settings.passphrase = secret;
        CloudAccountFile(config + "/account.plist").write(settings);
    }

    void start() { app = std::make_unique<NotelarkProcess>(profile, xvfb.display()); }

    std::optional<Window> window(const QString &title) const
    {
        const auto windows = xvfb.visibleWindows("^" + QRegularExpression::escape(title) + "$");
        return windows.isEmpty() ? std::nullopt : std::optional(windows.first());
    }
    bool shows(const QString &title, std::chrono::milliseconds deadline = e2e::defaultDeadline)
    {
        return waitUntil([&] { return window(title).has_value(); }, deadline);
    }
    bool append(const QString &title, const QString &text) const
    {
        const auto note = window(title);
        return note && xvfb.key(*note, "ctrl+End") && xvfb.type(*note, text);
    }
    int logCount(const QString &part) const
    {
        return static_cast<int>(log().split('\n').filter(part).size());
    }

    QString log() const { return app ? app->standardError() : QString(); }

    XvfbSession xvfb;
    NoteProfile profile;
    std::unique_ptr<NotelarkProcess> app;
};

} // namespace

class RedisEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        for (Machine *machine : {&a, &b}) {
            if (!machine->xvfb.unavailableReason().isEmpty())
                GTEST_SKIP() << str(machine->xvfb.unavailableReason());
            ASSERT_TRUE(machine->profile.isValid());
            machine->signIn(url(), passphrase);
        }
    }

    QString url() const { return server.url(":e2e-password"); }

    void startBoth()
    {
        for (Machine *machine : {&a, &b}) {
            machine->start();
            ASSERT_TRUE(machine->shows("New Note")) << str(machine->log());
        }
    }

    std::string logs() const { return "A:\n" + str(a.log()) + "\nB:\n" + str(b.log()); }

    static RedisServer::Options options()
    {
        RedisServer::Options options = RedisServer::Options::signedIn("e2e-password");
        options.persistent = true;
        return options;
    }

    RedisServer server{options()};
    Machine a, b;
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
    for (const Machine *machine : {&a, &b})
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
    b.signIn(url(), "tea at the savoy");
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

    b.signIn(url(), passphrase);
    EXPECT_TRUE(b.shows("only with the passphrase", std::chrono::milliseconds(10000))) << logs();
    EXPECT_TRUE(a.shows("kept on B", std::chrono::milliseconds(10000))) << logs();
}
