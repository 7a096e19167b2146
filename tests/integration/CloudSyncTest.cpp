/*
 * Integration tests run the notes application through AppHarness with a cloud account whose
 * location is a temporary folder, while an OtherMachine object reads and writes the same folder as
 * a second machine would. The CloudSync fixture writes a signed-in account file in SetUp. Each
 * test then calls launch, which builds a SyncedCloudAccount from that file, routes the harness
 * platform's cloud calls to it and starts the application; relaunch repeats this after quitting.
 * Changes cross the folder asynchronously, so checks on what arrived wait up to patience
 * milliseconds, while the harness scheduler is advanced by hand past timed stages. Results are
 * read from visible note windows, store records, log lines, alerts and the raw files in the
 * folder, and one plain test drives a FolderRemote directly.
 */
#include "AppHarness.h"
#include "Eventually.h"
#include "FolderFiles.h"
#include "LogCapture.h"
#include "OtherMachine.h"
#include "QStringPrinter.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/CloudDataFolder.h"
#include "cloud/FolderRemote.h"
#include "cloud/SyncedCloudAccount.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "platform/ScreenGeometry.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"
#include "store/WindowPosition.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace K = StickiePlistKey;

namespace {

// The test that waits for a returned folder to be found by the slow poll allows twice this value.
constexpr int patience = 5000; // milliseconds for a change to travel through the folder

// Keeps the order of the given controllers, so a comparison with an expected list depends on the
// harness's window order; also used to print every window's text when an assertion fails.
QStringList texts(const std::vector<StickieWindowController *> &controllers)
{
    QStringList texts;
    for (StickieWindowController *controller : controllers)
        texts.append(controller->getText());
    return texts;
}

} // namespace

// Holds one sync folder, one harness and, once launch has run, one account per test; storedNote
// and textOf dereference the account, so they may only be used after a launch.
class CloudSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set as a default before any launch, so the application starts with it; tests match log
        // lines, and one test lowers it to 0 to see only the change notification line.
        harness.env.setDefault(DefaultsKey::verbosity, qint64(4));
        // Every test starts signed in to its own empty folder; tests that need no account call
        // signOut, and others call signIn again with a passphrase or another folder before or
        // after launch.
        signIn(syncFolder());
    }

    QString syncFolder() const { return m_sync.path(); }
    // The fixture writes and SyncedCloudAccount reads the same file, so a signIn or signOut made
    // while the application runs acts as a live account change that the tests wait for.
    QString accountPath() const { return harness.env.configFolder() + "/account.plist"; }

    void signIn(const QString &folder, const QString &passphrase = {})
    {
        CloudAccountSettings settings;
        settings.location = folder;
        settings.passphrase = passphrase;
        // A fatal assertion in a helper returns only from the helper, so a failed write lets the
        // calling test go on, and gtest still marks the test as failed.
        ASSERT_TRUE(CloudAccountFile(accountPath()).write(settings));
    }

    // The application as it starts with cloud storage chosen, on the real account.
    void launch(qint64 storeOption = 1)
    {
        // Built anew on each launch, so the account reads the sign-in state and passphrase
        // currently in the file; the forwarding has to be in place before harness.launch, so the
        // startup's cloud calls reach this account.
        account = std::make_unique<SyncedCloudAccount>(CloudAccountFile(accountPath()));
        harness.platform.cloud.forwardTo(*account);
        harness.launch(storeOption);
    }

    // Returns the first visible window whose text matches exactly, or nullptr; windows appear
    // asynchronously, so tests usually call it inside an eventual assertion.
    StickieWindowController *noteWithText(const QString &text)
    {
        for (StickieWindowController *controller : harness.visibleControllers()) {
            if (controller->getText() == text)
                return controller;
        }
        return nullptr;
    }

    // The record this machine's store holds under the name.
    std::optional<QVariantMap> storedNote(const QString &name)
    {
        // Reads this machine's default store, so it sees what a reload or save has written,
        // whether or not a window shows it.
        return recordNamed(*account->defaultStore(), name);
    }

    // Static so it also serves other.store. A store without a notes array yields an empty list and
    // so nullopt; with two records of the same name, the first one is returned.
    static std::optional<QVariantMap> recordNamed(KeyValueStore &store, const QString &name)
    {
        for (const QVariant &element : store.objectForKey("notesArray").toList()) {
            if (element.toMap().value(K::name) == name)
                return element.toMap();
        }
        return std::nullopt;
    }

    QString textOf(const std::optional<QVariantMap> &record)
    {
        // The three outcomes differ: an empty string when there is no record, "?" when the text
        // does not decrypt with the application's passphrase, otherwise the plain text, so each
        // failure shows distinctly in a comparison.
        return record
                   ? harness.app()
                         .decryptString(record->value(K::text).toString(), AppDelegate::passphrase)
                         .value_or("?")
                   : QString();
    }

    void relaunch()
    {
        // The application quits before the account is destroyed, so nothing it runs while quitting
        // can reach a freed account.
        harness.quit();
        account.reset();
        launch();
    }

    // Members are destroyed in reverse order of declaration: the account first, then the harness,
    // and the temporary folder last, so it outlives everything that writes to it.
    QTemporaryDir m_sync;
    AppHarness harness;
    std::unique_ptr<SyncedCloudAccount> account;
};

TEST_F(CloudSync, AFirstLoadOnAnEmptyFolderMakesANoteThatReachesTheOtherMachine)
{
    // Created before launch, so it captures the log lines of the first load itself.
    LogCapture log;
    launch();
    EXPECT_TRUE(
        log.contains("we're unable to get a notesArray from kvStore. Returning empty array"));
    EXPECT_TRUE(log.contains("initialiseAppWithiCloudStorage: there are no notes on iCloud "
                             "storage. Making a new one"));
    ASSERT_EQ(harness.visibleControllers().size(), 1u);
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 1);
    // The identity token stored as an archived default must be the signed-in account's own token.
    EXPECT_EQ(KeyedArchive::unarchiveToken(
                  harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken)),
              account->ubiquityIdentityToken());

    OtherMachine other(syncFolder());
    harness.platform.scheduler.advanceBy(0.5); // the embargo ends
    QTest::keyClicks(harness.visibleControllers().front()->textView, "typed on A");
    // The typed text reaches the folder only through this save pass.
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"typed on A"}), patience);
}

TEST_F(CloudSync, AnotherMachinesNoteAppearsAndTheUserStaysWhereTheyWere)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "first line\nsecond line"));
    other.save(harness.record("n2", "other note"));
    // Waits until the other machine's folder exists under Notelark2, so the first load finds the
    // notes there.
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
    // The selection from 2 to 7 covers "rst l" of "first line"; typing X over it gives
    // "fiXine\nsecond line" with the cursor at 3, which is what must survive the reload caused by
    // the change to n2.
    cursor.setPosition(2);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    note->textView->setTextCursor(cursor);
    // Typed and not saved yet when the other machine's change arrives.
    QTest::keyClicks(note->textView, "X");

    LogCapture log;
    other.save(harness.record("n2", "changed elsewhere"));
    ASSERT_EVENTUALLY_WITHIN(noteWithText("changed elsewhere") != nullptr, patience);
    // The external change is handled exactly once, even though this machine's window holds an
    // unsaved edit.
    EXPECT_EQ(log.count("iCloudKeyValueStoreDidChangeExternally"), 1);

    StickieWindowController *mine = noteWithText("fiXine\nsecond line");
    ASSERT_NE(mine, nullptr) << texts(harness.visibleControllers()).join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(mine->window()));
    EXPECT_EQ(mine->textView->textCursor().position(), 3);
    // The unsaved edit is not lost to the reload: once saved, it reaches the other machine beside
    // n2's new text.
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
    // The edit is typed before the scheduler passes the embargo, yet the window still counts as
    // edited, so the next pass saves it; the cursor is at the start, giving "!one".
    EXPECT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"!one"}), patience);
}

TEST_F(CloudSync, ABurstOfChangesFromAnotherMachineGivesOneReload)
{
    launch();
    OtherMachine other(syncFolder());
    LogCapture log;
    // Five saves in a row from the other machine must lead to a single external change
    // notification here.
    for (int i = 0; i < 5; ++i)
        other.save(harness.record(QString("n%1").arg(i), QString("note %1").arg(i)));
    ASSERT_EVENTUALLY_WITHIN(noteWithText("note 4") != nullptr, patience);
    // Gives any later notification time to come before the count is checked.
    QTest::qWait(1200);
    EXPECT_EQ(log.count("iCloudKeyValueStoreDidChangeExternally"), 1);
}

TEST_F(CloudSync, TheFolderGoneEditsStayOnThisMachineAndLeaveWhenItIsBack)
{
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    // Removing the folder makes the remote unavailable while the application runs.
    ASSERT_TRUE(QDir(syncFolder()).removeRecursively());
    StickieWindowController *note = harness.visibleControllers().front();
    QTest::keyClicks(note->textView, "offline edit");
    harness.runSavePass();
    // The save pass clears the edited mark because this machine's copy kept the edit, not because
    // the folder took it.
    EXPECT_FALSE(note->isWindowEdited()) << "the replica took the edit";
    harness.quit();
    account.reset();

    // A restart while the folder is away still shows the edit.
    launch();
    // The restart reads the note from this machine's copy while the folder is still away.
    ASSERT_NE(noteWithText("offline edit"), nullptr);

    // Recreating the folder lets the held edit leave; it is found by the slow poll, not by a save.
    ASSERT_TRUE(QDir().mkpath(syncFolder()));
    OtherMachine other(syncFolder());
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"offline edit"}),
                                2 * patience); // noticed by the slow poll
}

TEST_F(CloudSync, QuittingWritesTheLastEditToTheFolderBeforeTheProcessEnds)
{
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    // Typed and never saved by a pass, so the only way it reaches the folder is through the quit.
    QTest::keyClicks(harness.visibleControllers().front()->textView, "last words");
    harness.quit(); // no event loop runs after this
    OtherMachine other(syncFolder());
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"last words"}), patience);
}

TEST_F(CloudSync, BadFilesFromOtherMachinesAreSkippedAndNothingIsLost)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "good"));
    // The other machine writes under Notelark2 in a folder named by its machine id, which this
    // machine reads.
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
    // Three damaged files follow: a truncated copy, bytes that are not a note, and a copy that
    // differs from the good one only in that integer, whose skip line must mention a newer
    // version.
    write(FolderRemote::fileNameOf("n2"), goodBytes.left(goodBytes.size() / 2)); // truncated
    write(FolderRemote::fileNameOf("n3"), "\x89PNG garbage");
    write(FolderRemote::fileNameOf("n4"),
          QByteArray(goodBytes).replace("<integer>1</integer>", "<integer>7</integer>"));
    // A sync tool's copy of a file it saw change on two sides: read like any other.
    write(FolderRemote::fileNameOf("n1").replace(".note", ".sync-conflict-20261212-1.note"),
          goodBytes);
    // A partial file named with the sync tool's temporary prefix and suffix, which must not be
    // reported as skipped.
    write(".syncthing." + FolderRemote::fileNameOf("n5") + ".tmp", "half");

    LogCapture log;
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("good") != nullptr, patience);
    // Only one window: the damaged files are skipped and the conflict copy holds n1's bytes, so it
    // adds no second note.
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
    // Reading the folder must not rewrite the other machine's file; its bytes stay as they were.
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), goodBytes);
}

TEST_F(CloudSync, SigningOutWhileCloudStorageIsChosenFallsBackToTheLocalNotes)
{
    // A note kept in this machine's local store, which the fallback after signing out must show.
    harness.env.writeNoteRecord("local", harness.record("local", "kept on this machine"));
    launch();
    const QByteArray token = harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken);
    LogCapture log;
    ASSERT_TRUE(CloudAccountFile(accountPath()).signOut());
    ASSERT_EVENTUALLY_WITHIN(noteWithText("kept on this machine") != nullptr, patience);
    // From the first availability change on, the log holds exactly these three lines in this
    // order.
    EXPECT_EQ(
        log.lines().mid(log.lines().indexOf("iCloudAccountAvailabilityChanged")),
        QStringList({"iCloudAccountAvailabilityChanged", "we had iCloud before, we don't have now",
                     "iCloudAccountAvailabilityChanged - unexpected situation"}));
    ASSERT_EQ(harness.platform.alerts.shown.size(), 1u);
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, "Notes storage");
    // The choice of cloud storage and the stored token stay as they were, so a later sign-in can
    // be compared against that token.
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::storeOption), 1);
    EXPECT_EQ(harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken), token);

    // The same account again: only the match line; the notes stay local.
    log.clear();
    // Signing in again to the same folder gives the same token; the notes stay local, so the load
    // source stays 0.
    signIn(syncFolder());
    ASSERT_EVENTUALLY_WITHIN(log.contains("we had iCloud before, we have now and tokens match"),
                             patience);
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 0);

    // Another account: reported, nothing reloaded.
    log.clear();
    // A second temporary folder is a different account, so its token does not match the stored
    // one.
    QTemporaryDir elsewhere;
    signIn(elsewhere.path());
    ASSERT_EVENTUALLY_WITHIN(log.contains("iCloudAccountAvailabilityChanged - unexpected "
                                          "situation"),
                             patience);
    // No reload happens for the other account, and the local note stays on screen.
    EXPECT_FALSE(log.contains("iCloudKeyValueStoreDidChangeExternally"));
    EXPECT_NE(noteWithText("kept on this machine"), nullptr);
}

TEST_F(CloudSync, SigningInLaterSwitchesToCloudStorageWhenItIsChosen)
{
    harness.env.writeNoteRecord("local", harness.record("local", "local note"));
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "in the cloud"));
    ASSERT_TRUE(CloudAccountFile(accountPath()).signOut());
    // The account is signed out before launch, so the application starts on local notes even
    // though cloud storage is chosen.
    launch(); // no account: the alert, then the local notes
    ASSERT_NE(noteWithText("local note"), nullptr);
    // Registered by hand so that the later sign-in is noticed.
    harness.app().registerForiCloudContainerNotifications();

    LogCapture log;
    signIn(syncFolder());
    ASSERT_EVENTUALLY_WITHIN(noteWithText("in the cloud") != nullptr, patience);
    EXPECT_TRUE(log.contains("we had no iCloud before, we do have now. Switching to iCloud "
                             "storage"));
    // The switch to cloud storage shows the folder's note and records 1 as the load source.
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 1);
}

TEST_F(CloudSync, AnUnreadableAccountFileIsSignedOutAndTheAppKeepsWorking)
{
    // Two unreadable files: one that is not a property list, and one whose root is an array.
    for (const QByteArray &bytes :
         {QByteArray("garbage"), QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">"
                                            "<array/></plist>")}) {
        QFile file(accountPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        LogCapture log;
        // A local account, separate from the fixture's, built straight from the unreadable file;
        // it must come up signed out with no store.
        SyncedCloudAccount account{CloudAccountFile(accountPath())};
        EXPECT_FALSE(account.ubiquityIdentityToken());
        EXPECT_EQ(account.defaultStore(), nullptr);
        // Exactly one log line, naming the file's path, for each unreadable file.
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().contains(accountPath()));
    }
}

TEST_F(CloudSync, ASignInWithLocalStorageChosenOnlyLogs)
{
    ASSERT_TRUE(CloudAccountFile(accountPath()).signOut());
    // Launched with local storage chosen, so a sign-in may only log.
    launch(0);
    harness.app().registerForiCloudContainerNotifications();
    LogCapture log;
    signIn(syncFolder());
    ASSERT_EVENTUALLY_WITHIN(log.contains("iCloudAccountAvailabilityChanged - unexpected "
                                          "situation"),
                             patience);
    EXPECT_TRUE(log.contains("we had no iCloud before, we do have now. Switching to iCloud "
                             "storage"));
    // The notes stay local and no identity token is stored.
    EXPECT_EQ(harness.app().defaults->integerForKey(DefaultsKey::notesLoadedFrom), 0);
    EXPECT_TRUE(harness.app().defaults->dataForKey(DefaultsKey::ubiquityIdentityToken).isEmpty());
}

TEST_F(CloudSync, AnotherMachinesChangeIsIgnoredWhileTheNotesAreLocal)
{
    harness.env.writeNoteRecord("local", harness.record("local", "local note"));
    launch(0);
    harness.app().registerForiCloudContainerNotifications();
    // Lowered after launch, so only the change notification line should still be logged.
    harness.env.setDefault(DefaultsKey::verbosity, qint64(0));
    OtherMachine other(syncFolder());
    LogCapture log;
    other.save(harness.record("n1", "in the cloud"));
    ASSERT_EVENTUALLY_WITHIN(log.contains("iCloudKeyValueStoreDidChangeExternally"), patience);
    // The notification is logged but not acted on: no other iCloud line appears, and the windows
    // still show only the local note.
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
    // The other machine uses the same passphrase, so it can read what this machine writes.
    OtherMachine other(syncFolder(), passphrase);
    QTest::keyClicks(harness.visibleControllers().front()->textView, "typed on A");
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"typed on A"}), patience);
    other.save(harness.record("from-b", "typed on B"));
    ASSERT_EVENTUALLY_WITHIN(noteWithText("typed on B") != nullptr, patience);

    // The name of this machine's note, which must not appear in the folder any more than the other
    // machine's note name does.
    const QString localName = harness.visibleControllers().front()->stickieAutosaveName();
    const auto files = filesUnder(syncFolder());
    ASSERT_FALSE(files.isEmpty());
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Every file in the folder is either sealed or a lock file.
        EXPECT_TRUE(it.key().endsWith(".sealed") || it.key().endsWith("/lock"))
            << it.key().toStdString();
        for (const QString &secret : {QStringLiteral("from-b"), localName})
            for (const QByteArray &form : {secret.toUtf8(), secret.toUtf8().toHex()}) {
                EXPECT_FALSE(it.key().toUtf8().contains(form)) << it.key().toStdString();
                EXPECT_FALSE(it.value().contains(form)) << it.key().toStdString();
            }
        // No content may read as a property list.
        EXPECT_FALSE(it.value().contains("plist")) << it.key().toStdString();
    }
}

TEST_F(CloudSync, AWrongPassphraseSaysSoKeepsNotesLocalAndACorrectedOneResumes)
{
    const QString passphrase = QStringLiteral("tea at the ritz");
    OtherMachine other(syncFolder(), passphrase);
    other.save(harness.record("from-b", "typed on B"));
    // Waits for the other machine's one sealed note before the folder is snapshotted.
    ASSERT_EVENTUALLY_WITHIN(filesUnder(syncFolder()).keys().filter(".sealed").size() == 1,
                             patience);
    const auto before = filesUnder(syncFolder());

    // A passphrase other than the one the folder was sealed with.
    signIn(syncFolder(), QStringLiteral("tea at the savoy"));
    LogCapture log;
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, "Notes storage");
    EXPECT_TRUE(harness.platform.alerts.shown.front().informativeText.contains("passphrase"));
    // The refusal is logged once, and the alert's informative text names the passphrase.
    EXPECT_EQ(log.lines().filter("the passphrase does not open the notes").size(), 1);
    QTest::keyClicks(harness.visibleControllers().front()->textView, "typed on A meanwhile");
    harness.runSavePass();
    // Gives a push time to leave; the folder must be byte for byte as it was before this machine
    // launched.
    QTest::qWait(300);
    EXPECT_EQ(filesUnder(syncFolder()), before);
    EXPECT_EQ(harness.platform.alerts.shown.size(), 1u);
    // The other machine's note cannot be opened, so it is not shown, and only one alert was
    // raised.
    EXPECT_EQ(noteWithText("typed on B"), nullptr);

    signIn(syncFolder(), passphrase);
    // With the right passphrase both ways resume: the other machine's note appears here, and the
    // edit made meanwhile reaches the folder.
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
    // Runs while the alert is open, so the new note comes from the command line during the refused
    // load.
    harness.platform.alerts.whileShown = [this] {
        harness.app().answerLaunchRequest(SingleInstance::newNoteCommand, "made while refused");
    };
    launch();
    ASSERT_EVENTUALLY_WITHIN(!harness.platform.alerts.shown.empty(), patience);
    // Cleared once the first alert has been seen, so no later alert makes a second note.
    harness.platform.alerts.whileShown = nullptr;
    ASSERT_EVENTUALLY(noteWithText("made while refused") != nullptr);
    harness.quit(); // the scheduler never reached the end of the embargo

    signIn(syncFolder(), passphrase);
    // The relaunch with the right passphrase reads the kept note and sends it to the folder beside
    // the other machine's note.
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
    // The folder for note copies sits inside this machine's replica folder, whose path comes from
    // the account's identity token.
    const QString elements =
        CloudDataFolder::replicaPath(*account->ubiquityIdentityToken()) + "/elements";
    ASSERT_TRUE(QDir(elements).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elements).path()));
    // A plain file where that folder belongs, so no note copy can be written there.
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
    // The expected rescue text is the encrypted form of what was typed.
    LogCapture log;
    harness.quit();

    const QString rescue = harness.env.stateFolder() + QStringLiteral("/rescue");
    EXPECT_TRUE(log.contains(
        QStringLiteral("note %1 could not be saved; it is kept in %2").arg(name, rescue)));
    // The rescued record is stored under the note's autosave name in the rescue folder and holds
    // the encrypted text.
    const auto record = PropertyList::dictionaryWithContentsOfFile(rescue + u'/' + name);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(StickiePlistKey::text).toString(), encrypted);
}

TEST(FolderRemoteTest, AVersionInTheFolderIsNeverReplacedByOneThatHasNotSeenIt)
{
    QTemporaryDir folder;
    // Machine id used both for the remote's own folder and in the elements' stamps and histories.
    const QString machine = "aaaa0000000000000000000000000000";
    FolderRemote remote(folder.path(), machine);
    remote.start();
    ASSERT_EVENTUALLY(remote.isAvailable());
    // The newer element has clock 20 and a history holding 20; the older one has clock 10 and a
    // history holding only 10, so it has not seen the newer one.
    NoteElement newer{
        "n1", {{"name", "n1"}, {"text", "newer"}}, false, {20, machine}, {{machine, 20}}};
    NoteElement older = newer;
    older.record.insert("text", "older");
    older.stamp.clock = 10;
    older.history = {{machine, 10}};
    const QString path = remote.ownFolder() + "/" + FolderRemote::fileNameOf("n1");
    // Written straight into the remote's own folder before any push.
    ASSERT_TRUE(PropertyList::writeToFile(newer.toPlist(), path));

    QList<NoteElement> pushed, pulled;
    QObject::connect(&remote, &Remote::pushed, [&](const auto &e) { pushed += e; });
    QObject::connect(&remote, &Remote::pulled, [&](const auto &e) { pulled += e; });
    // Pushing the older element must leave the file alone and hand the newer one back through
    // pulled, with nothing reported as pushed.
    remote.push({older});
    ASSERT_EVENTUALLY_EQ(pulled, QList<NoteElement>({newer})); // handed back for the store to merge
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_EQ(NoteElement::fromPlist(*PropertyList::dictionaryWithContentsOfFile(path)), newer);
}

TEST_F(CloudSync, NotesMadeOrReopenedWhileALoadHoldsTheStoreBackAreKept)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("open", "open note"));
    for (int i = 0; i < 4; ++i)
        other.save(
            harness.record(QString("closed%1").arg(i), QString("closed note %1").arg(i), false));
    launch();
    ASSERT_EVENTUALLY_WITHIN(storedNote("closed3").has_value(), patience);
    // The relaunch loads from this machine's copy, so the windows open before the store is
    // released.
    relaunch(); // from the replica: the notes open at once, and the store is held back

    // Each case opens a note while the store is held back and names the text that must survive a
    // relaunch; firstNumber picks which numbered note the case uses.
    const struct {
        const char *what;
        std::function<void(AppDelegate &, int number)> act;
        QString text; // of the note that must stay, %1 the number
        int firstNumber;
    } cases[] = {
        {"--new",
         [](AppDelegate &app, int number) {
             app.answerLaunchRequest(SingleInstance::newNoteCommand,
                                     QString("typed from the shell %1").arg(number));
         },
         "typed from the shell %1", 0},
        {"--show",
         [](AppDelegate &app, int number) {
             EXPECT_EQ(app.answerLaunchRequest(SingleInstance::showCommand,
                                               QString("closed%1").arg(number)),
                       std::nullopt);
         },
         "closed note %1", 0},
        {"restore",
         [this](AppDelegate &app, int number) {
             app.restoreStickie(*storedNote(QString("closed%1").arg(number)));
         },
         "closed note %1", 2},
    };
    for (const auto &entry : cases) {
        // Once quitting at once, once after the save that follows the end of the embargo.
        for (const bool quitAtOnce : {true, false}) {
            SCOPED_TRACE(std::string(entry.what) + (quitAtOnce ? ", quit at once" : ""));
            // Each case uses two numbers, one per way of quitting: restore quits at once with
            // closed note 2 and saves first with closed note 3, so no closed note is opened twice.
            const int number = entry.firstNumber + (quitAtOnce ? 0 : 1);
            const QString text = entry.text.arg(number);
            ASSERT_NE(noteWithText("open note"), nullptr);
            entry.act(harness.app(), number);
            // A command's note opens only once the command has been answered, which needs one turn
            // of the event loop.
            QTest::qWait(1); // a command's note opens once the command is answered
            ASSERT_NE(noteWithText(text), nullptr);
            if (!quitAtOnce) {
                // Advancing past the end of the embargo lets the save run, after which the store
                // holds the note's text.
                harness.platform.scheduler.advanceBy(2.5);
                EXPECT_EQ(textOf(storedNote(noteWithText(text)->stickieAutosaveName())), text);
            }
            // Every case ends with a relaunch, so the next case again starts from a load that
            // holds the store back.
            relaunch();
            EXPECT_NE(noteWithText(text), nullptr);
        }
    }
}

TEST_F(CloudSync, ASwitchToLocalStorageWhileALoadHoldsTheStoreBackKeepsEveryEdit)
{
    harness.env.writeNoteRecord("local", harness.record("local", "local note"));
    // Its record names the other file: it opens under its own file's name, which only a save
    // makes the record's.
    harness.env.writeNoteRecord("20260101000000", harness.record("local", "second local note"));
    // The other machine's note gives the cloud load a note to show.
    OtherMachine other(syncFolder());
    other.save(harness.record("c1", "cloud note"));
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("cloud note") != nullptr, patience);
    // A cloud edit that is not saved when local storage is chosen; it must still reach the folder.
    QTest::keyClicks(noteWithText("cloud note")->textView, "!");

    harness.app().initialiseAppWithLocalStorage();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"!cloud note"}), patience);
    StickieWindowController *local = noteWithText("local note");
    ASSERT_NE(local, nullptr);
    QTest::keyClicks(local->textView, "?");
    // The local edit must still count as edited after this point, so the save pass writes it.
    harness.platform.scheduler.advanceBy(0.5); // when the cloud load's release was due
    EXPECT_TRUE(local->isWindowEdited());
    harness.runSavePass();
    EXPECT_EQ(textOf(harness.env.readNoteRecord("local")), "?local note");
    // After the save, the second file's record carries its own file's name.
    const auto renamed = harness.env.readNoteRecord("20260101000000");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->value(K::name), "20260101000000");
}

TEST_F(CloudSync, ASaveHeldBackByALoadIsNoFailedSave)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "one"));
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("one") != nullptr, patience);
    LogCapture log;
    QTest::keyClicks(noteWithText("one")->textView, "!");
    // A save pass while the store is held back; the held save must not be reported as a failed
    // attempt.
    harness.app().saveDirtyStickies(); // a pass while the store is held back
    harness.platform.scheduler.advanceBy(0.5);
    harness.runSavePass();
    ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({"!one"}), patience);
    EXPECT_TRUE(log.lines().filter("failed attempts").isEmpty())
        << log.lines().join("\n").toStdString();
}

// Each case changes fields of the shared note on the other machine and checks that the window
// shows them and that this machine's next save keeps them.
TEST_F(CloudSync, EveryFieldAnotherMachineChangesReachesTheKeyNoteAndItsNextSave)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "shared"));
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("shared") != nullptr, patience);
    harness.platform.scheduler.advanceBy(0.5);
    auto screenSize = [](StickieWindowController &note) {
        return ScreenGeometry::screenFrameOf(note.window())->size();
    };
    // Frame in the coordinates a record uses, with its relative position worked out for the note's
    // screen size.
    const QRectF moved(40, 50, 260, 170); // record coordinates
    const QByteArray red = KeyedArchive::archiveColour(QColor(Qt::red));

    // Cases run in order on the same record, each starting from what the other machine holds, so
    // earlier changes stay in place; keep below removes the keep above set by the case before it
    // and checks both keys.
    const struct {
        const char *field;
        std::function<void(QVariantMap &, StickieWindowController &)> change;
        std::function<bool(StickieWindowController &)> shows;
        QStringList keys;
    } cases[] = {
        {"font name",
         [](QVariantMap &r, auto &) { r.insert(K::fontName, "DejaVu Serif"); },
         [](auto &note) { return note.getFontName() == "DejaVu Serif"; },
         {K::fontName}},
        {"font size",
         [](QVariantMap &r, auto &) { r.insert(K::fontSize, 23.0); },
         [](auto &note) { return note.getFontSize().toDouble() == 23.0; },
         {K::fontSize}},
        {"text colour",
         [&](QVariantMap &r, auto &) { r.insert(K::fontColour, red); },
         [&](auto &note) { return note.getFontColour() == red; },
         {K::fontColour}},
        {"frame",
         [&](QVariantMap &r, auto &note) {
             r.insert(K::origin, KeyedArchive::archivePoint(moved.topLeft()));
             r.insert(K::winSize, KeyedArchive::archiveSize(moved.size()));
             r.insert(K::relativePosition,
                      KeyedArchive::archiveSize(
                          *WindowPosition::relativePositionFor(moved, screenSize(note))));
         },
         [&](auto &note) { return note.window()->frame() == moved; },
         {K::origin, K::winSize, K::relativePosition}},
        {"keep above",
         [](QVariantMap &r, auto &) { r.insert(K::keepAbove, true); },
         [](auto &note) { return note.isKeptAbove(); },
         {K::keepAbove}},
        {"keep below",
         [](QVariantMap &r, auto &) {
             r.remove(K::keepAbove);
             r.insert(K::keepBelow, true);
         },
         [](auto &note) { return note.isKeptBelow() && !note.isKeptAbove(); },
         {K::keepAbove, K::keepBelow}},
        {"all workspaces",
         [](QVariantMap &r, auto &) { r.insert(K::onAllWorkspaces, true); },
         [](auto &note) { return note.isOnAllWorkspaces(); },
         {K::onAllWorkspaces}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.field);
        StickieWindowController *note = harness.visibleControllers().front();
        harness.app().focusStickieWithName(note->stickieAutosaveName());
        ASSERT_TRUE(QTest::qWaitForWindowActive(note->window()));
        // Saved here first, so the other machine changes a record as this one writes it.
        QTest::keyClicks(note->textView, "+");
        // Saved here first, so the other machine changes a record that this machine has just
        // written.
        harness.runSavePass();
        const QString typed = note->getText();
        ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({typed}), patience);

        // The other machine's current record, changed only in this case's fields.
        QVariantMap changed = *recordNamed(other.store, "n1");
        entry.change(changed, *note);
        other.save(changed);
        ASSERT_EVENTUALLY_WITHIN(entry.shows(*harness.visibleControllers().front()), patience);
        harness.platform.scheduler.advanceBy(0.5);

        note = harness.visibleControllers().front();
        // The change of fields leaves the typed text as it was.
        EXPECT_EQ(note->getText(), typed);
        QTest::keyClicks(note->textView, "-");
        harness.runSavePass();
        const QString retyped = note->getText();
        ASSERT_EVENTUALLY_EQ_WITHIN(other.texts(), QStringList({retyped}), patience);
        // After this machine's next save, the other machine's record still holds each changed key.
        const QVariantMap theirs = *recordNamed(other.store, "n1");
        for (const QString &key : entry.keys)
            EXPECT_EQ(theirs.value(key), changed.value(key)) << key.toStdString();
    }
}

TEST_F(CloudSync, AnEditMeetsAVersionThatArrivedBeforeTheStoreWasReadAside)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n0", "note 0"));
    other.save(harness.record("n1", "note 1"));
    other.save(harness.record("closed", "closed note", false));
    launch();
    // Waits until an open note shows and the closed note is in the store.
    ASSERT_EVENTUALLY_WITHIN(noteWithText("note 1") != nullptr && storedNote("closed"), patience);
    harness.platform.scheduler.advanceBy(0.5);
    // What arrives from now on is not announced: the windows go on showing the older versions.
    QObject::disconnect(account.get(), &CloudAccount::keyValueStoreDidChangeExternally,
                        &harness.platform.cloud, nullptr);

    // Each case reads the store by another route after an unannounced change has landed in it,
    // then saves an edit made in a window that still shows the older text.
    const struct {
        const char *what;
        std::function<void()> read;
    } cases[] = {
        {"copy to local storage", [&] { harness.app().copyiCloudToLocal(); }},
        {"--show", [&] { EXPECT_EQ(harness.app().showStickieNamed("closed"), std::nullopt); }},
    };
    int number = 0;
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        // Each case uses its own note, n0 then n1, so neither sees the other's changes.
        const QString name = QString("n%1").arg(number);
        const QString theirs = QString("changed on B %1").arg(number);
        StickieWindowController *note = noteWithText(QString("note %1").arg(number));
        ASSERT_NE(note, nullptr);
        other.save(harness.record(name, theirs));
        ASSERT_EVENTUALLY_WITHIN(textOf(storedNote(name)) == theirs, patience);

        entry.read();
        QTest::keyClicks(note->textView, "X");
        harness.runSavePass();
        const QString mine = note->getText();
        // Both the edit made here and the other machine's text must end up in the folder: the
        // later save does not overwrite the version that arrived first.
        ASSERT_EVENTUALLY_WITHIN(other.texts().contains(mine) && other.texts().contains(theirs),
                                 patience)
            << other.texts().join(" | ").toStdString();
        ++number;
    }
}

TEST_F(CloudSync, ASaveThatChangesNothingSendsNothing)
{
    OtherMachine other(syncFolder());
    other.save(harness.record("n1", "one"));
    other.save(harness.record("n2", "two"));
    launch();
    ASSERT_EVENTUALLY_WITHIN(noteWithText("one") && noteWithText("two"), patience);
    harness.platform.scheduler.advanceBy(0.5);
    // Both saved here, the first one first: it is not the last note changed.
    StickieWindowController *note = noteWithText("one");
    // Both notes are saved, the first before the second, so the note edited below is not the last
    // one changed.
    for (StickieWindowController *edited : {note, noteWithText("two")}) {
        QTest::keyClicks(edited->textView, "!");
        harness.runSavePass();
    }
    ASSERT_EVENTUALLY_EQ_WITHIN(other.sortedTexts(), QStringList({"!one", "!two"}), patience);
    // Waits until nothing is waiting to be pushed before pushes are counted.
    ASSERT_EVENTUALLY_WITHIN(account->store()->replica().pendingElements().isEmpty(), patience);
    int pushed = 0;
    QObject::connect(account->store()->remote(), &Remote::pushed,
                     [&](const QList<NoteElement> &elements) { pushed += elements.size(); });
    const NoteElement before = account->store()->replica().elements().value("n1");

    // Typing one character and deleting it leaves the text as it was but marks the window edited.
    QTest::keyClicks(note->textView, "x");
    QTest::keyClick(note->textView, Qt::Key_Backspace);
    ASSERT_TRUE(note->isWindowEdited());
    harness.runSavePass();
    EXPECT_FALSE(note->isWindowEdited());
    // The save pass clears the edited mark but leaves this machine's copy unchanged and queues
    // nothing.
    EXPECT_EQ(account->store()->replica().elements().value("n1"), before);
    EXPECT_TRUE(account->store()->replica().pendingElements().isEmpty());
    // Gives any push time to leave before checking that none was made.
    QTest::qWait(300); // longer than a push takes to leave
    EXPECT_EQ(pushed, 0);
}
