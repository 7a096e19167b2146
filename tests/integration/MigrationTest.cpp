/*
 * Tests copying notes between local storage and the cloud store in both directions, through the
 * menu actions and through AppDelegate's copyLocalToiCloud and copyiCloudToLocal. The Migration
 * fixture writes local note files or cloud records, signs in, launches and then reads the alerts
 * the app shows. Across the tests, only open notes are copied, each copy gets a fresh name, the
 * source is left as it was, and every run ends in one "Migration" alert that counts what was
 * copied and what failed. Both copies refuse to run unless the cloud is chosen and an account is
 * signed in. MigrationWithSyncedFolder forwards the platform cloud to a SyncedCloudAccount, so
 * copies go through a real account and folder.
 */
#include "Eventually.h"
#include "PreferencesFixture.h"

#include "app/ApplicationMenu.h"
#include "cloud/CloudAccountFile.h"
#include "cloud/SyncedCloudAccount.h"
#include "platform/UserDefaults.h"
#include "prefs/AccountForm.h"
#include "store/NoteName.h"
#include "store/StickiePlistKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace K = StickiePlistKey;

namespace {

// The informative text both copies show when the cloud store is not chosen or no account is signed
// in.
const QString preconditionText =
    QStringLiteral("You must be switched to iCloud Storage (see Preferences) and logged into an "
                   "iCloud account to use this feature");

class Migration : public PreferencesFixture
{
protected:
    // Five local notes, the second and fourth closed.
    void writeFiveLocalNotes()
    {
        // Names differ only in their last digit, 1 to 5; the visibility flag is false for 2 and 4,
        // so notes 1, 3 and 5 are the open ones that a copy takes.
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("2024010112000%1").arg(i);
            QVariantMap record =
                harness.record(name, QStringLiteral("local %1").arg(i), i != 2 && i != 4);
            record.insert(K::colour, QStringLiteral("Blue"));
            harness.env.writeNoteRecord(name, record);
            // Each record is also kept in localRecords so copies can be compared with their
            // sources by text and by name.
            localRecords.insert(name, record);
        }
    }

    // The account is signed in before launch(1), the option value that the cases below label as
    // the cloud being chosen.
    void launchOnCloud()
    {
        signIn();
        launch(1);
        releaseEmbargo();
    }

    QString lastAlertText() const
    {
        const auto &shown = harness.platform.alerts.shown;
        // An empty string when no alert was shown, so a missing alert fails the comparison rather
        // than reading past the end.
        return shown.empty() ? QString() : shown.back().informativeText;
    }

    QMap<QString, QVariantMap> localRecords;
};

} // namespace

TEST_F(Migration, LocalToCloudCopiesOpenNotesUnderNewNamesAndReloadsEveryTime)
{
    writeFiveLocalNotes();
    launchOnCloud();
    harness.app().applicationMenu().copyLocalToCloudAction->trigger();

    QVariantList notes = store.notes();
    // Three records, one per open note of the five.
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("3 notes copied from local storage to iCloud storage"));
    EXPECT_EQ(harness.platform.alerts.shown.back().messageText, QStringLiteral("Migration"));
    QSet<QString> sourceTexts;
    for (int i : {1, 3, 5})
        sourceTexts.insert(
            localRecords.value(QStringLiteral("2024010112000%1").arg(i)).value(K::text).toString());
    QSet<QString> names;
    for (const QVariant &element : notes) {
        const QVariantMap copy = element.toMap();
        EXPECT_TRUE(sourceTexts.contains(copy.value(K::text).toString())); // text untouched
        // No copy may reuse a local note's name.
        EXPECT_FALSE(localRecords.contains(copy.value(K::name).toString()));
        EXPECT_EQ(copy.value(K::visible), QVariant(true));
        EXPECT_EQ(copy.value(K::colour), QVariant(QStringLiteral("Blue")));
        names.insert(copy.value(K::name).toString());
    }
    EXPECT_EQ(names.size(), 3);
    // After the copy the windows are reloaded from the cloud, so the screen shows the three
    // copies.
    EXPECT_EQ(textsOnScreen(), (QStringList{QStringLiteral("local 1"), QStringLiteral("local 3"),
                                            QStringLiteral("local 5")}));

    // A second copy adds three more under new names: six records and six distinct names, so none
    // replaced a first copy.
    releaseEmbargo();
    harness.app().copyLocalToiCloud();
    notes = store.notes();
    ASSERT_EQ(notes.size(), 6);
    for (const QVariant &element : notes)
        names.insert(element.toMap().value(K::name).toString());
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("3 notes copied from local storage to iCloud storage"));
    // The five local files are still there after two copies.
    EXPECT_EQ(harness.env.noteFolderEntries().size(), 5); // the source is never touched
}

TEST_F(Migration, CloudToLocalWritesOpenNotesAsNewFilesAndLeavesTheWindowsAlone)
{
    QList<QVariantMap> records;
    for (int i = 1; i <= 5; ++i) {
        // Only note 3 is closed, so four of the five cloud records are expected in the local
        // folder.
        records.append(harness.record(QStringLiteral("2024020212000%1").arg(i),
                                      QStringLiteral("cloud %1").arg(i), i != 3));
    }
    storeRecords(records);
    launchOnCloud();
    const auto windowsBefore = harness.controllers();

    harness.app().applicationMenu().copyCloudToLocalAction->trigger();

    EXPECT_EQ(lastAlertText(),
              QStringLiteral("4 notes copied from iCloud storage to local storage. "
                             "Switch to local storage to see them (see "
                             "Preferences)"));
    const QStringList files = harness.env.noteFolderEntries();
    ASSERT_EQ(files.size(), 4);
    QStringList texts;
    for (const QString &file : files) {
        const QVariantMap copy = harness.env.readNoteRecord(file).value_or(QVariantMap());
        // Each file is named by its record's name, and that name is new rather than the source
        // record's.
        EXPECT_EQ(copy.value(K::name).toString(), file);
        EXPECT_FALSE(file.startsWith(QStringLiteral("2024020212")));
        // The stored text is encrypted with AppDelegate::passphrase; decrypting it must give back
        // the cloud text.
        texts.append(
            *harness.app().decryptString(copy.value(K::text).toString(), AppDelegate::passphrase));
    }
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("cloud 1"), QStringLiteral("cloud 2"),
                                  QStringLiteral("cloud 4"), QStringLiteral("cloud 5")}));
    // The controllers are unchanged, so no reload took place, and the cloud store still holds all
    // five records.
    EXPECT_EQ(harness.controllers(), windowsBefore);
    EXPECT_EQ(store.notes().size(), 5);
}

TEST_F(Migration, NothingToCopyReportsZeroWithoutTheAdvice)
{
    // The only cloud record is closed and no local note exists, so both directions copy nothing.
    storeRecords({harness.record(QStringLiteral("20240202120001"), "closed", false)});
    launchOnCloud();
    const auto windowsBefore = harness.controllers();
    harness.app().copyiCloudToLocal();
    // With zero copies the cloud-to-local alert leaves out the advice to switch to local storage.
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("0 notes copied from iCloud storage to local storage."));
    harness.app().copyLocalToiCloud();
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("0 notes copied from local storage to iCloud storage"));
    EXPECT_EQ(harness.controllers(), windowsBefore); // no reload
}

TEST_F(Migration, WithoutCloudChosenOrSignedInOnlyThePreconditionAlertShows)
{
    struct Case {
        const char *what;
        qint64 storeOption;
        bool signedIn;
    };
    // Option 0 with an account signed in, and option 1 with none; each must block both copies.
    const Case cases[] = {{"local storage chosen", 0, true}, {"no account", 1, false}};
    for (const Case &c : cases) {
        // Each pass starts by running the fixture's TearDown and rebuilding the state from
        // scratch, and ends by quitting and relaunching.
        PreferencesFixture::TearDown();
        writeFiveLocalNotes();
        // The token and store are cleared so the case starts signed out, and only signIn()
        // restores them.
        harness.platform.cloud.token.reset();
        harness.platform.cloud.store = nullptr;
        if (c.signedIn)
            signIn();
        storeRecords({harness.record(QStringLiteral("20240202120001"), "cloud")});
        launch(c.storeOption);
        harness.platform.alerts.shown.clear();
        // Written after launch, so the copy calls read this case's option and not whatever the
        // launch left.
        defaults().setInteger(c.storeOption, DefaultsKey::storeOption);

        harness.app().copyLocalToiCloud();
        harness.app().copyiCloudToLocal();
        // Two alerts, one per call, both the precondition; the cloud store still holds one record
        // and the local folder five files.
        ASSERT_EQ(harness.platform.alerts.shown.size(), 2u) << c.what;
        for (const Alert &alert : harness.platform.alerts.shown) {
            EXPECT_EQ(alert.messageText, QStringLiteral("Migration")) << c.what;
            EXPECT_EQ(alert.informativeText, preconditionText) << c.what;
            EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")}) << c.what;
        }
        EXPECT_EQ(store.notes().size(), 1) << c.what;
        EXPECT_EQ(harness.env.noteFolderEntries().size(), 5) << c.what;
        harness.quit();
        harness.relaunch();
    }
}

TEST_F(Migration, CopiesTheTargetRefusesAreReportedAsNotCopied)
{
    writeFiveLocalNotes();
    launchOnCloud();
    const auto windowsBefore = harness.controllers();
    // With the store refusing writes, all three open notes are reported as not copied and the
    // windows are not reloaded.
    store.refusing = true;
    harness.app().copyLocalToiCloud();
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("0 notes copied from local storage to iCloud storage. "
                             "3 notes could not be copied (see the Console)."));
    EXPECT_EQ(harness.controllers(), windowsBefore);

    // The note folder's place is taken by a file: no note can be written there.
    store.refusing = false;
    storeRecords({harness.record(QStringLiteral("20240202120001"), "a"),
                  harness.record(QStringLiteral("20240202120002"), "b")});
    // The note folder is replaced by an empty file of the same path, so writing either of the two
    // open records fails.
    QDir(harness.env.noteFolder()).removeRecursively();
    QFile blocker(harness.env.noteFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    harness.app().copyiCloudToLocal();
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("0 notes copied from iCloud storage to local storage. "
                             "2 notes could not be copied (see the Console)."));
}

TEST_F(Migration, CopyAfterAStartWithoutAccountReachesTheStore)
{
    writeFiveLocalNotes();
    launch(1); // no account: the notes fall back to local storage
    // The one alert of the fallback at launch.
    ASSERT_EQ(harness.platform.alerts.shown.size(), 1u);
    signIn();
    harness.app().copyLocalToiCloud();
    // Signing in after that launch is enough for the copy to reach the store: three records.
    EXPECT_EQ(store.notes().size(), 3);
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("3 notes copied from local storage to iCloud storage"));
}

TEST_F(Migration, CopyToLocalKeepsTheNotesOnScreenSavingWhereTheyCameFrom)
{
    writeFiveLocalNotes();
    launch(1); // fell back: the local notes are on screen
    signIn();
    storeRecords({harness.record(QStringLiteral("20240202120001"), "cloud")});
    harness.app().copyiCloudToLocal();
    // notesLoadedFrom stays 0, so the windows still belong to local storage after a copy to local.
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), 0);

    StickieWindowController *note = harness.visibleControllers().front();
    note->textView->setPlainText(QStringLiteral("edited after the copy"));
    harness.runSavePass();
    // The save pass writes the edit to the local file under the note's autosave name, and the
    // cloud store keeps its one record.
    const auto saved = harness.env.readNoteRecord(note->stickieAutosaveName());
    ASSERT_TRUE(saved);
    EXPECT_EQ(
        harness.app().decryptString(saved->value(K::text).toString(), AppDelegate::passphrase),
        QStringLiteral("edited after the copy"));
    EXPECT_EQ(store.notes().size(), 1);
}

namespace {

// The running application's own account, signed in through the preferences to a real folder.
class MigrationWithSyncedFolder : public Migration
{
protected:
    // SetUp builds the account but does not launch; each test launches itself, and the platform
    // cloud forwards every call to this account.
    void SetUp() override
    {
        account = std::make_unique<SyncedCloudAccount>(
            CloudAccountFile(harness.env.configFolder() + "/account.plist"));
        harness.platform.cloud.forwardTo(*account);
    }
    // The account is reset only after the app has quit, as the platform cloud forwards to it.
    void TearDown() override
    {
        Migration::TearDown();
        harness.quit();
        account.reset();
    }

    QStringList cloudTexts()
    {
        QStringList texts;
        // Reads notesArray from the account's default store and decrypts each text, writing "?"
        // when that fails; the result is sorted for comparison.
        for (const QVariant &element :
             account->defaultStore()->objectForKey("notesArray").toList()) {
            texts.append(harness.app()
                             .decryptString(element.toMap().value(K::text).toString(),
                                            AppDelegate::passphrase)
                             .value_or("?"));
        }
        texts.sort();
        return texts;
    }

    QTemporaryDir synced;
    std::unique_ptr<SyncedCloudAccount> account;
};

} // namespace

TEST_F(MigrationWithSyncedFolder, FiveLocalNotesTwoClosedGiveThreeCopiesThenSix)
{
    writeFiveLocalNotes();
    launch();
    preferences->followAccount(*account);
    // Signs in with the temporary folder, waits up to 5000 ms for the account's token, then clicks
    // the app's button to choose the cloud.
    ASSERT_TRUE(preferences->accountForm()->signInWithFolder(synced.path(), QString()));
    ASSERT_EVENTUALLY_WITHIN(account->ubiquityIdentityToken().has_value(), 5000);
    harness.app().iCloudButon->click();
    releaseEmbargo();
    const QStringList copied = {"local 1", "local 3", "local 5"};

    harness.app().copyLocalToiCloud();
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("3 notes copied from local storage to iCloud storage"));
    // filter("local") keeps only the texts that came from the local notes.
    EXPECT_EQ(cloudTexts().filter("local"), copied);
    EXPECT_EQ(textsOnScreen().filter("local"), copied);
    // notesLoadedFrom is 1 after the copy, so the screen was reloaded from the cloud.
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), 1);

    releaseEmbargo();
    harness.app().copyLocalToiCloud();
    QStringList twice = copied + copied;
    twice.sort();
    EXPECT_EQ(cloudTexts().filter("local"), twice);

    harness.app().copyiCloudToLocal();
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("6 notes copied from iCloud storage to local storage. "
                             "Switch to local storage to see them (see "
                             "Preferences)"));
    // 5 original files plus 6 copies give 11.
    EXPECT_EQ(harness.env.noteFolderEntries().size(), 11);

    // The form tells when the copies reached the folder.
    ASSERT_EVENTUALLY_WITHIN(
        preferences->accountForm()->syncStatus().startsWith(QStringLiteral("Last synced at")),
        5000);
}

TEST_F(Migration, ACopyNeverTakesTheNameOfANoteTheCloudStoreHolds)
{
    writeFiveLocalNotes();
    // The names the copies would be given in the next seconds, held by closed notes and by
    // other machines' notes.
    const QDateTime now = QDateTime::currentDateTime();
    // 5 seconds times 6 serials make 30 names held by the cloud store, the even serials open and
    // the odd closed.
    QVariantList cloudNotes;
    for (int second = 0; second < 5; ++second) {
        for (int serial = 0; serial < 6; ++serial) {
            const QString name = NoteName::make(now.addSecs(second), serial);
            cloudNotes.append(harness.record(name, "cloud " + name, serial % 2 == 0));
        }
    }
    store.values.insert("notesArray", cloudNotes);
    launchOnCloud();
    // serialNumber is reset to 0 so the copies start on the same serials the held names use.
    harness.app().serialNumber = 0;

    harness.app().copyLocalToiCloud();
    EXPECT_EQ(lastAlertText(),
              QStringLiteral("3 notes copied from local storage to iCloud storage"));
    const QVariantList notes = store.notes();
    // All 30 held records are still present, plus the three copies, so no copy took a held name.
    EXPECT_EQ(notes.size(), cloudNotes.size() + 3);
    for (const QVariant &note : cloudNotes)
        EXPECT_TRUE(notes.contains(note)) << note.toMap().value(K::name).toString().toStdString();
}
