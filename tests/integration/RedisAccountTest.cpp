/*
 * Integration tests that sync notes between the harness application and a second machine through a
 * real Redis server that requires a password. signIn writes the account settings to account.plist
 * in the config folder, and launch builds a SyncedCloudAccount from that file, forwards the
 * platform cloud to it, launches with store option 1 and advances the scheduler past the load
 * embargo. signIn must run before launch; writing the file again while the application runs gives
 * the account new settings. Waits poll the Qt event loop up to a fixed limit, since the sync is
 * asynchronous.
 */
#include "AppHarness.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "OtherMachine.h"
#include "RedisServer.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/RedisRemote.h"
#include "cloud/SyncedCloudAccount.h"
#include "note/StickieWindowController.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Milliseconds to wait for sync results.
constexpr int patience = 8000;
// Both machines use this passphrase unless a test signs in with another one.
const QString passphrase = QStringLiteral("tea at the ritz");

// Another machine signed in to the same server.
class OtherMachineOnServer : public OtherMachine
{
public:
    // The second machine signs in with the same URL and passphrase but under its own fixed name;
    // the URL must parse, or value() throws.
    OtherMachineOnServer(const QString &url, const QString &secret)
        : OtherMachine(QStringLiteral("0ther0machine"),
                       std::make_unique<RedisRemote>(RedisUrl::parse(url).url.value(), secret,
                                                     QStringLiteral("0ther0machine")))
    {}
};

class RedisAccount : public ::testing::Test
{
protected:
    QString accountPath() const { return harness.env.configFolder() + "/account.plist"; }

    void signIn(const QString &secret)
    {
        CloudAccountSettings settings;
        settings.kind = CloudAccountSettings::Kind::server;
        // The location has an empty user name before the colon, which signs in as the server's
        // default user with that password.
        settings.location = server.url(QStringLiteral(":server-password"));
        settings.passphrase = secret;
        ASSERT_TRUE(CloudAccountFile(accountPath()).write(settings));
    }

    void launch()
    {
        account = std::make_unique<SyncedCloudAccount>(CloudAccountFile(accountPath()));
        harness.platform.cloud.forwardTo(*account);
        harness.launch(1);
        harness.platform.scheduler.advanceBy(0.5); // the embargo ends
    }

    // Returns the first visible note whose text matches exactly, or nullptr if no note does.
    StickieWindowController *noteWithText(const QString &text)
    {
        for (StickieWindowController *controller : harness.visibleControllers()) {
            if (controller->getText() == text)
                return controller;
        }
        return nullptr;
    }

    void type(const QString &text)
    {
        QTest::keyClicks(harness.visibleControllers().front()->textView, text);
        // The save pass writes the typed text out, so that the sync has something to send.
        harness.runSavePass();
    }

    RedisServer server{RedisServer::Options::signedIn(QStringLiteral("server-password"))};
    AppHarness harness;
    std::unique_ptr<SyncedCloudAccount> account;
};

TEST_F(RedisAccount, NotesTypedOnEitherMachineAppearOnTheOther)
{
    signIn(passphrase);
    LogCapture log;
    launch();
    OtherMachineOnServer other(server.url(QStringLiteral(":server-password")), passphrase);
    type(QStringLiteral("typed on A"));
    // A note typed here reaches the other machine, and a note saved there then appears here while
    // the first one stays.
    ASSERT_EVENTUALLY_EQ_WITHIN(other.sortedTexts(), QStringList({"typed on A"}), patience);

    other.save(harness.record(QStringLiteral("from-b"), QStringLiteral("typed on B")));
    ASSERT_EVENTUALLY_WITHIN(noteWithText(QStringLiteral("typed on B")) != nullptr, patience);
    EXPECT_NE(noteWithText(QStringLiteral("typed on A")), nullptr);
    // No log line may contain the server password, even though it is part of the account location.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("server-password"))) << line.toStdString();
}

TEST_F(RedisAccount, AWrongPassphraseSaysSoKeepsNotesLocalAndACorrectedOneResumes)
{
    OtherMachineOnServer other(server.url(QStringLiteral(":server-password")), passphrase);
    other.save(harness.record(QStringLiteral("from-b"), QStringLiteral("typed on B")));
    // The other machine's note is in the notes hash before this machine signs in, so the hash has
    // known contents to compare against later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.run({"HLEN", "notelark:{default}:notes"})->integer == 1;
        },
        patience));
    const auto before = server.run({"HGETALL", "notelark:{default}:notes"});

    // The passphrase differs from the one the notes were saved with, so this machine cannot open
    // them.
    signIn(QStringLiteral("tea at the savoy"));
    LogCapture log;
    launch();
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, QStringLiteral("Notes storage"));
    EXPECT_TRUE(harness.platform.alerts.shown.front().informativeText.contains("passphrase"));
    EXPECT_FALSE(log.lines().filter(QStringLiteral("passphrase does not open")).isEmpty());
    type(QStringLiteral("typed on A meanwhile"));
    // After the wait the notes hash still has the same number of entries, since nothing typed
    // under the wrong passphrase is sent, and no second alert has been raised.
    QTest::qWait(300);
    EXPECT_EQ(server.run({"HGETALL", "notelark:{default}:notes"})->elements.size(),
              before->elements.size());
    EXPECT_EQ(harness.platform.alerts.shown.size(), 1u);

    // Rewriting the account file with the right passphrase, without relaunching, resumes the sync
    // in both directions.
    signIn(passphrase);
    ASSERT_EVENTUALLY_WITHIN(noteWithText(QStringLiteral("typed on B")) != nullptr, patience);
    ASSERT_EVENTUALLY_EQ_WITHIN(other.sortedTexts(),
                                QStringList({"typed on A meanwhile", "typed on B"}), patience);
}

} // namespace
