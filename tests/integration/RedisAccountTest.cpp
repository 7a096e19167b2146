#include "AppHarness.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "RedisServer.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/CloudKeyValueStore.h"
#include "cloud/RedisRemote.h"
#include "cloud/SyncedCloudAccount.h"
#include "note/StickieWindowController.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

constexpr int patience = 8000;
const QString passphrase = QStringLiteral("tea at the ritz");

// Another machine signed in to the same server, in this process.
class OtherMachine
{
public:
    OtherMachine(const QString &url, const QString &secret)
        : remote(new RedisRemote(RedisUrl::parse(url).url.value(), secret,
                                 QStringLiteral("0ther0machine"))),
          store(replicaFolder.path(), QStringLiteral("0ther0machine"),
                std::unique_ptr<Remote>(remote))
    {}

    void save(const QVariantMap &record)
    {
        QVariantList notes = store.objectForKey("notesArray").toList();
        notes.removeIf(
            [&](const QVariant &v) { return v.toMap().value(K::name) == record.value(K::name); });
        notes.append(record);
        store.setObject(notes, "notesArray");
    }

    QStringList texts(AppDelegate &app)
    {
        QStringList texts;
        for (const QVariant &v : store.objectForKey("notesArray").toList())
            texts.append(
                app.decryptString(v.toMap().value(K::text).toString(), AppDelegate::passphrase)
                    .value_or("?"));
        texts.sort();
        return texts;
    }

    QTemporaryDir replicaFolder;
    RedisRemote *remote;
    CloudKeyValueStore store;
};

class RedisAccount : public ::testing::Test
{
protected:
    QString accountPath() const { return harness.env.configFolder() + "/account.plist"; }

    void signIn(const QString &secret)
    {
        CloudAccountSettings settings;
        settings.kind = CloudAccountSettings::Kind::server;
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
    OtherMachine other(server.url(QStringLiteral(":server-password")), passphrase);
    type(QStringLiteral("typed on A"));
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(harness.app()), QStringList({"typed on A"}), patience);

    other.save(harness.record(QStringLiteral("from-b"), QStringLiteral("typed on B")));
    ASSERT_EVENTUALLY_WITHIN(noteWithText(QStringLiteral("typed on B")) != nullptr, patience);
    EXPECT_NE(noteWithText(QStringLiteral("typed on A")), nullptr);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("server-password"))) << line.toStdString();
}

TEST_F(RedisAccount, AWrongPassphraseSaysSoKeepsNotesLocalAndACorrectedOneResumes)
{
    OtherMachine other(server.url(QStringLiteral(":server-password")), passphrase);
    other.save(harness.record(QStringLiteral("from-b"), QStringLiteral("typed on B")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.run({"HLEN", "notelark:{default}:notes"})->integer == 1;
        },
        patience));
    const auto before = server.run({"HGETALL", "notelark:{default}:notes"});

    signIn(QStringLiteral("tea at the savoy"));
    LogCapture log;
    launch();
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, QStringLiteral("Notes storage"));
    EXPECT_TRUE(harness.platform.alerts.shown.front().informativeText.contains("passphrase"));
    EXPECT_FALSE(log.lines().filter(QStringLiteral("passphrase does not open")).isEmpty());
    type(QStringLiteral("typed on A meanwhile"));
    QTest::qWait(300);
    EXPECT_EQ(server.run({"HGETALL", "notelark:{default}:notes"})->elements.size(),
              before->elements.size());
    EXPECT_EQ(harness.platform.alerts.shown.size(), 1u);

    signIn(passphrase);
    ASSERT_EVENTUALLY_WITHIN(noteWithText(QStringLiteral("typed on B")) != nullptr, patience);
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(harness.app()),
                                QStringList({"typed on A meanwhile", "typed on B"}), patience);
}

} // namespace
