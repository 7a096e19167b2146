#include "AppHarness.h"
#include "Eventually.h"
#include "FolderFiles.h"
#include "LogCapture.h"
#include "OtherMachine.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/CloudDataFolder.h"
#include "cloud/FolderRemote.h"
#include "cloud/SyncedCloudAccount.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int patience = 5000; // milliseconds for a change to travel through the folder

QStringList texts(const std::vector<StickieWindowController *> &controllers)
{
    QStringList texts;
    for (StickieWindowController *controller : controllers)
        texts.append(controller->getText());
    return texts;
}

} // namespace

class CloudSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.env.setDefault(DefaultsKey::verbosity, qint64(4));
        signIn(syncFolder());
    }

    QString syncFolder() const { return m_sync.path(); }
    QString accountPath() const { return harness.env.configFolder() + "/account.plist"; }

    void signIn(const QString &folder, const QString &passphrase = {})
    {
        CloudAccountSettings settings;
        settings.location = folder;
        settings.passphrase = passphrase;
        ASSERT_TRUE(CloudAccountFile(accountPath()).write(settings));
    }

    // The application as it starts with cloud storage chosen, on the real account.
    void launch(qint64 storeOption = 1)
    {
        account = std::make_unique<SyncedCloudAccount>(CloudAccountFile(accountPath()));
        harness.platform.cloud.forwardTo(*account);
        harness.launch(storeOption);
    }

    StickieWindowController *noteWithText(const QString &text)
    {
        for (StickieWindowController *controller : harness.visibleControllers()) {
            if (controller->getText() == text)
                return controller;
        }
        return nullptr;
    }

    QTemporaryDir m_sync;
    AppHarness harness;
    std::unique_ptr<SyncedCloudAccount> account;
};

TEST_F(CloudSync, AFirstLoadOnAnEmptyFolderMakesANoteThatReachesTheOtherMachine)
{
    LogCapture log;
    launch();
    EXPECT_TRUE(
        log.contains("we're unable to get a notesArray from kvStore. Returning empty array"));
    EXPECT_TRUE(log.contains("initialiseAppWithiCloudStorage: there are no notes on iCloud "
                             "storage. Making a new one"));
    ASSERT_EQ(harness.visibleControllers().size(), 1u);
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 1);
    EXPECT_EQ(KeyedArchive::unarchiveToken(
                  harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken)),
              account->ubiquityIdentityToken());

    OtherMachine other(syncFolder());
    harness.platform.scheduler.advanceBy(0.5); // the embargo ends
    QTest::keyClicks(harness.visibleControllers().front()->textView, "typed on A");
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"typed on A"}), patience);
}

TEST_F(CloudSync, AnotherMachinesNoteAppearsAndTheUserStaysWhereTheyWere)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "first line\nsecond line"));
    other.save(harness.record("n2", "other note"));
    ASSERT_EVENTUALLY_WITHIN(
        QDir(syncFolder() + "/Notelark2").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1,
        patience);
    launch(); // this machine's replica is empty: the folder's notes arrive right after
    ASSERT_EVENTUALLY_WITHIN(noteWithText("first line\nsecond line") != nullptr, patience);
    harness.platform.scheduler.advanceBy(0.5);
    StickieWindowController *note = noteWithText("first line\nsecond line");
    harness.app().focusStickieWithName(note->stickieAutosaveName());
    ASSERT_TRUE(QTest::qWaitForWindowActive(note->window()));
    QTextCursor cursor = note->textView->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    note->textView->setTextCursor(cursor);
    // Typed and not saved yet when the other machine's change arrives.
    QTest::keyClicks(note->textView, "X");

    LogCapture log;
    other.save(harness.record("n2", "changed elsewhere"));
    ASSERT_EVENTUALLY_WITHIN(noteWithText("changed elsewhere") != nullptr, patience);
    EXPECT_EQ(log.count("iCloudKeyValueStoreDidChangeExternally"), 1);

    StickieWindowController *mine = noteWithText("fiXine\nsecond line");
    ASSERT_NE(mine, nullptr) << texts(harness.visibleControllers()).join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(mine->window()));
    EXPECT_EQ(mine->textView->textCursor().position(), 3);
    ASSERT_EVENTUALLY_EQ_WITHIN(
        other.texts(), QStringList({"changed elsewhere", "fiXine\nsecond line"}), patience);
}

TEST_F(CloudSync, AnEditTypedJustAfterAReloadIsSaved)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "one"));
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("one") != nullptr, patience);
    StickieWindowController *note = noteWithText("one");
    QTest::keyClicks(note->textView, "!");
    harness.platform.scheduler.advanceBy(0.5); // the embargo ends
    EXPECT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"!one"}), patience);
}

TEST_F(CloudSync, ABurstOfChangesFromAnotherMachineGivesOneReload)
{
    launch();
    OtherMachine other(syncFolder());
    LogCapture log;
    for (int i = 0; i < 5; ++i)
        other.save(harness.record(QString("n%1").arg(i), QString("note %1").arg(i)));
    ASSERT_EVENTUALLY_WITHIN(noteWithText("note 4") != nullptr, patience);
    QTest::qWait(1200);
    EXPECT_EQ(log.count("iCloudKeyValueStoreDidChangeExternally"), 1);
}

TEST_F(CloudSync, TheFolderGoneEditsStayOnThisMachineAndLeaveWhenItIsBack)
{
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    ASSERT_TRUE(QDir(syncFolder()).removeRecursively());
    StickieWindowController *note = harness.visibleControllers().front();
    QTest::keyClicks(note->textView, "offline edit");
    harness.runSavePass();
    EXPECT_FALSE(note->isWindowEdited()) << "the replica took the edit";
    harness.quit();
    account.reset();

    // A restart while the folder is away still shows the edit.
    launch();
    ASSERT_NE(noteWithText("offline edit"), nullptr);

    ASSERT_TRUE(QDir().mkpath(syncFolder()));
    OtherMachine other(syncFolder());
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"offline edit"}),
                                2 * patience); // noticed by the slow poll
}

TEST_F(CloudSync, QuittingWritesTheLastEditToTheFolderBeforeTheProcessEnds)
{
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    QTest::keyClicks(harness.visibleControllers().front()->textView, "last words");
    harness.quit(); // no event loop runs after this
    OtherMachine other(syncFolder());
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"last words"}), patience);
}

TEST_F(CloudSync, BadFilesFromOtherMachinesAreSkippedAndNothingIsLost)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "good"));
    const QString theirs = syncFolder() + "/Notelark2/" + OtherMachine::folderMachineId;
    ASSERT_EVENTUALLY_WITHIN(QDir(theirs).entryList(QDir::Files).size() == 1, patience);
    const QString good = theirs + "/" + FolderRemote::fileNameOf("n1");
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(theirs + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(FolderRemote::fileNameOf("n2"), goodBytes.left(goodBytes.size() / 2)); // truncated
    write(FolderRemote::fileNameOf("n3"), "\x89PNG garbage");
    write(FolderRemote::fileNameOf("n4"),
          QByteArray(goodBytes).replace("<integer>1</integer>", "<integer>7</integer>"));
    // A sync tool's copy of a file it saw change on two sides: read like any other.
    write(FolderRemote::fileNameOf("n1").replace(".note", ".sync-conflict-20261212-1.note"),
          goodBytes);
    write(".syncthing." + FolderRemote::fileNameOf("n5") + ".tmp", "half");

    LogCapture log;
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("good") != nullptr, patience);
    EXPECT_EQ(harness.visibleControllers().size(), 1u);
    // The other machine's reader, in this process too, logs the same files.
    const QStringList skipped = log.lines().filter("skipping the synced note file");
    for (const char *name : {"n2", "n3", "n4"})
        EXPECT_FALSE(skipped.filter(FolderRemote::fileNameOf(name)).isEmpty()) << name;
    EXPECT_FALSE(skipped.filter(FolderRemote::fileNameOf("n4")).filter("newer version").isEmpty());
    EXPECT_TRUE(skipped.filter(".sync-conflict").isEmpty() &&
                skipped.filter(".syncthing.").isEmpty());
    // Nothing the other machine wrote was touched.
    QFile again(good);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), goodBytes);
}

TEST_F(CloudSync, SigningOutWhileCloudStorageIsChosenFallsBackToTheLocalNotes)
{
    harness.env.writeNoteRecord("local", harness.record("local", "kept on this machine"));
    launch();
    const QByteArray token = harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken);
    LogCapture log;
    ASSERT_TRUE(CloudAccountFile(accountPath()).signOut());
    ASSERT_EVENTUALLY_WITHIN(noteWithText("kept on this machine") != nullptr, patience);
    EXPECT_EQ(
        log.lines().mid(log.lines().indexOf("iCloudAccountAvailabilityChanged")),
        QStringList({"iCloudAccountAvailabilityChanged", "we had iCloud before, we don't have now",
                     "iCloudAccountAvailabilityChanged - unexpected situation"}));
    ASSERT_EQ(harness.platform.alerts.shown.size(), 1u);
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, "Notes storage");
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::storeOption), 1);
    EXPECT_EQ(harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken), token);

    // The same account again: only the match line; the notes stay local.
    log.clear();
    signIn(syncFolder());
    ASSERT_EVENTUALLY_WITHIN(log.contains("we had iCloud before, we have now and tokens match"),
                             patience);
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 0);

    // Another account: reported, nothing reloaded.
    log.clear();
    QTemporaryDir elsewhere;
    signIn(elsewhere.path());
    ASSERT_EVENTUALLY_WITHIN(log.contains("iCloudAccountAvailabilityChanged - unexpected "
                                          "situation"),
                             patience);
    EXPECT_FALSE(log.contains("iCloudKeyValueStoreDidChangeExternally"));
    EXPECT_NE(noteWithText("kept on this machine"), nullptr);
}

TEST_F(CloudSync, SigningInLaterSwitchesToCloudStorageWhenItIsChosen)
{
    harness.env.writeNoteRecord("local", harness.record("local", "local note"));
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "in the cloud"));
    ASSERT_TRUE(CloudAccountFile(accountPath()).signOut());
    launch(); // no account: the alert, then the local notes
    ASSERT_NE(noteWithText("local note"), nullptr);
    harness.app().registerForiCloudContainerNotifications();

    LogCapture log;
    signIn(syncFolder());
    ASSERT_EVENTUALLY_WITHIN(noteWithText("in the cloud") != nullptr, patience);
    EXPECT_TRUE(log.contains("we had no iCloud before, we do have now. Switching to iCloud "
                             "storage"));
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 1);
}

TEST_F(CloudSync, AnUnreadableAccountFileIsSignedOutAndTheAppKeepsWorking)
{
    for (const QByteArray &bytes :
         {QByteArray("garbage"), QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">"
                                            "<array/></plist>")}) {
        QFile file(accountPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        LogCapture log;
        SyncedCloudAccount account{CloudAccountFile(accountPath())};
        EXPECT_FALSE(account.ubiquityIdentityToken());
        EXPECT_EQ(account.defaultStore(), nullptr);
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().contains(accountPath()));
    }
}

TEST_F(CloudSync, ASignInWithLocalStorageChosenOnlyLogs)
{
    ASSERT_TRUE(CloudAccountFile(accountPath()).signOut());
    launch(0);
    harness.app().registerForiCloudContainerNotifications();
    LogCapture log;
    signIn(syncFolder());
    ASSERT_EVENTUALLY_WITHIN(log.contains("iCloudAccountAvailabilityChanged - unexpected "
                                          "situation"),
                             patience);
    EXPECT_TRUE(log.contains("we had no iCloud before, we do have now. Switching to iCloud "
                             "storage"));
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 0);
    EXPECT_TRUE(harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken).isEmpty());
}

TEST_F(CloudSync, AnotherMachinesChangeIsIgnoredWhileTheNotesAreLocal)
{
    harness.env.writeNoteRecord("local", harness.record("local", "local note"));
    launch(0);
    harness.app().registerForiCloudContainerNotifications();
    harness.env.setDefault(DefaultsKey::verbosity, qint64(0));
    OtherMachine other(syncFolder());
    LogCapture log;
    other.save(harness.record("n1", "in the cloud"));
    ASSERT_EVENTUALLY_WITHIN(log.contains("iCloudKeyValueStoreDidChangeExternally"), patience);
    EXPECT_EQ(log.lines().filter("iCloud"),
              QStringList({"iCloudKeyValueStoreDidChangeExternally"}));
    EXPECT_EQ(texts(harness.visibleControllers()), QStringList({"local note"}));
}

TEST_F(CloudSync, WithAPassphraseNotesTravelAndTheFolderHoldsOnlyCiphertext)
{
    const QString passphrase = QStringLiteral("tea at the ritz");
    signIn(syncFolder(), passphrase);
    launch();
    harness.platform.scheduler.advanceBy(0.5); // the embargo ends
    OtherMachine other(syncFolder(), passphrase);
    QTest::keyClicks(harness.visibleControllers().front()->textView, "typed on A");
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"typed on A"}), patience);
    other.save(harness.record("from-b", "typed on B"));
    ASSERT_EVENTUALLY_WITHIN(noteWithText("typed on B") != nullptr, patience);

    const QString localName = harness.visibleControllers().front()->stickieAutosaveName();
    const auto files = filesUnder(syncFolder());
    ASSERT_FALSE(files.isEmpty());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        EXPECT_TRUE(it.key().endsWith(".sealed") || it.key().endsWith("/lock"))
            << it.key().toStdString();
        for (const QString &secret : {QStringLiteral("from-b"), localName})
            for (const QByteArray &form : {secret.toUtf8(), secret.toUtf8().toHex()}) {
                EXPECT_FALSE(it.key().toUtf8().contains(form)) << it.key().toStdString();
                EXPECT_FALSE(it.value().contains(form)) << it.key().toStdString();
            }
        EXPECT_FALSE(it.value().contains("plist")) << it.key().toStdString();
    }
}

TEST_F(CloudSync, AWrongPassphraseSaysSoKeepsNotesLocalAndACorrectedOneResumes)
{
    const QString passphrase = QStringLiteral("tea at the ritz");
    OtherMachine other(syncFolder(), passphrase);
    other.save(harness.record("from-b", "typed on B"));
    ASSERT_EVENTUALLY_WITHIN(filesUnder(syncFolder()).keys().filter(".sealed").size() == 1,
                             patience);
    const auto before = filesUnder(syncFolder());

    signIn(syncFolder(), QStringLiteral("tea at the savoy"));
    LogCapture log;
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, "Notes storage");
    EXPECT_TRUE(harness.platform.alerts.shown.front().informativeText.contains("passphrase"));
    EXPECT_EQ(log.lines().filter("the passphrase does not open the notes").size(), 1);
    QTest::keyClicks(harness.visibleControllers().front()->textView, "typed on A meanwhile");
    harness.runSavePass();
    QTest::qWait(300);
    EXPECT_EQ(filesUnder(syncFolder()), before);
    EXPECT_EQ(harness.platform.alerts.shown.size(), 1u);
    EXPECT_EQ(noteWithText("typed on B"), nullptr);

    signIn(syncFolder(), passphrase);
    ASSERT_EVENTUALLY_WITHIN(noteWithText("typed on B") != nullptr, patience);
    ASSERT_EVENTUALLY_WITHIN(other.texts().contains("typed on A meanwhile"), patience);
    EXPECT_EQ(harness.platform.alerts.shown.size(), 1u);
}

// Behind the "Notes storage" alert and inside the load's embargo, a note comes from the command
// line and the application quits: the note stays on this machine and leaves once the account
// works.
TEST_F(CloudSync, ANoteMadeWhileTheAccountIsRefusedIsKeptAndLeavesOnceItWorks)
{
    const QString passphrase = QStringLiteral("tea at the ritz");
    OtherMachine other(syncFolder(), passphrase);
    other.save(harness.record("from-b", "typed on B"));
    ASSERT_EVENTUALLY_WITHIN(filesUnder(syncFolder()).keys().filter(".sealed").size() == 1,
                             patience);
    signIn(syncFolder(), QStringLiteral("tea at the savoy"));
    harness.platform.alerts.whileShown = [this] {
        harness.app().answerLaunchRequest(SingleInstance::newNoteCommand, "made while refused");
    };
    launch();
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    harness.platform.alerts.whileShown = nullptr;
    ASSERT_EVENTUALLY(noteWithText("made while refused") != nullptr);
    harness.quit(); // the scheduler never reached the end of the embargo

    signIn(syncFolder(), passphrase);
    launch();
    ASSERT_EVENTUALLY_WITHIN(other.texts().contains("made while refused"), patience);
    EXPECT_TRUE(other.texts().contains("typed on B"));
}

// The note's copy on this machine cannot be written and the remote refuses the account: the
// note is written to the rescue folder at quit, as a local note that cannot be saved is.
TEST_F(CloudSync, ANoteNeitherThisMachinesCopyNorTheRemoteTookIsRescuedAtQuit)
{
    OtherMachine other(syncFolder(), QStringLiteral("tea at the ritz"));
    other.save(harness.record("from-b", "typed on B"));
    ASSERT_EVENTUALLY_WITHIN(filesUnder(syncFolder()).keys().filter(".sealed").size() == 1,
                             patience);
    signIn(syncFolder(), QStringLiteral("tea at the savoy"));
    launch();
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    harness.platform.scheduler.advanceBy(0.5);
    const QString elements =
        CloudDataFolder::replicaPath(*account->ubiquityIdentityToken()) + "/elements";
    ASSERT_TRUE(QDir(elements).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elements).path()));
    QFile blocker(elements); // where the folder of the note copies belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    StickieWindowController *note = harness.visibleControllers().front();
    const QString name = note->stickieAutosaveName();
    QTest::keyClicks(note->textView, "only in memory");
    harness.runSavePass();
    // The same text encrypts to the same bytes every time.
    const QString encrypted =
        harness.app().encryptString(QStringLiteral("only in memory"), AppDelegate::passphrase);
    LogCapture log;
    harness.quit();

    const QString rescue = harness.env.stateFolder() + QStringLiteral("/rescue");
    EXPECT_TRUE(log.contains(
        QStringLiteral("note %1 could not be saved; it is kept in %2").arg(name, rescue)));
    const auto record = PropertyList::dictionaryWithContentsOfFile(rescue + u'/' + name);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(StickiePlistKey::text).toString(), encrypted);
}

TEST(FolderRemoteTest, AVersionInTheFolderIsNeverReplacedByOneThatHasNotSeenIt)
{
    QTemporaryDir folder;
    const QString machine = "aaaa0000000000000000000000000000";
    FolderRemote remote(folder.path(), machine);
    remote.start();
    ASSERT_EVENTUALLY(remote.isAvailable());
    NoteElement newer{
        "n1", {{"name", "n1"}, {"text", "newer"}}, false, {20, machine}, {{machine, 20}}};
    NoteElement older = newer;
    older.record.insert("text", "older");
    older.stamp.clock = 10;
    older.history = {{machine, 10}};
    const QString path = remote.ownFolder() + "/" + FolderRemote::fileNameOf("n1");
    ASSERT_TRUE(PropertyList::writeToFile(newer.toPlist(), path));

    QList<NoteElement> pushed, pulled;
    QObject::connect(&remote, &Remote::pushed, [&](const auto &e) { pushed += e; });
    QObject::connect(&remote, &Remote::pulled, [&](const auto &e) { pulled += e; });
    remote.push({older});
    ASSERT_EVENTUALLY_EQ(pulled, QList<NoteElement>({newer})); // handed back for the store to merge
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_EQ(NoteElement::fromPlist(*PropertyList::dictionaryWithContentsOfFile(path)), newer);
}
