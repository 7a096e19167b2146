/*
 * Checks what the application does at launch: the first-run question about where notes are stored,
 * the fallback when no account is signed in, the defaults it registers without storing them, and
 * the handling of an unknown store option. Each test builds its own AppHarness, scripts the
 * answers of the fake alert presenter, and then inspects the alerts shown, the standard user
 * defaults and the visible note controllers. Launching with std::nullopt starts with no stored
 * choice and so brings up the question, while a NoteStore value starts with the choice already
 * made.
 */
#include "AppHarness.h"
#include "LogCapture.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// The alert text is compared whole, so any change to its wording must be matched in these
// constants.
const QString firstRunInformativeText = QStringLiteral(
    "It looks like this is the first run for this app. Do you want to store the content of your "
    "notes locally so that they're only accessible on this Mac, or use iCloud so that they're "
    "accessible on any Mac?\nYou won't see this alert again but you'll find this preference in "
    "this app's Preferences.");

const QString noAccountInformativeText = QStringLiteral(
    "No active iCloud account detected. Notes storage has defaulted to local storage. If you "
    "sign into iCloud, then this app should switch to iCloud storage");

// Shorthand for the process-wide defaults object that the application reads and writes.
UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

// Shared check that the launch left one visible note, empty and unedited, and recorded that notes
// were loaded from local storage; its ASSERT only ends this helper, not the calling test.
void expectOneEmptyNewNote(AppHarness &harness)
{
    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible.front()->getText(), QString());
    EXPECT_FALSE(visible.front()->isWindowEdited());
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), NoteStore::local);
}

} // namespace

TEST(FirstLaunch, ThisMacOnlyStoresLocalChoiceAndOpensOneNewNote)
{
    AppHarness harness;
    // Answer 1 picks the second button, This Mac only, as the buttons list checked below shows.
    harness.platform.alerts.answers = {1};
    harness.launch(std::nullopt);

    ASSERT_EQ(harness.platform.alerts.shown.size(), 1u);
    const Alert &question = harness.platform.alerts.shown.front();
    EXPECT_EQ(question.messageText, QStringLiteral("Notes storage"));
    EXPECT_EQ(question.informativeText, firstRunInformativeText);
    EXPECT_EQ(question.buttons, QStringList({"Use iCloud", "This Mac only"}));
    // The choice is stored persistently, not merely registered, so a later launch does not ask
    // again.
    EXPECT_TRUE(defaults().hasPersistentValue(DefaultsKey::storeOption));
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::storeOption), NoteStore::local);
    expectOneEmptyNewNote(harness);

    // An untouched new note is never stored.
    harness.runSavePass();
    // A second pass shows the untouched note is not stored later either.
    harness.runSavePass();
    EXPECT_TRUE(harness.env.noteFolderEntries().isEmpty());
}

TEST(FirstLaunch, ReturnTakesTheAnswerThatNeedsNoAccountUnlessOneIsSetUp)
{
    // Without a token, Return defaults to button 1, which needs no account; with a token it
    // defaults to button 0.
    const struct {
        std::optional<QByteArray> token;
        int defaultButton;
    } cases[] = {{std::nullopt, 1}, {QByteArray("account"), 0}};
    for (const auto &c : cases) {
        // The trace names the failing case, since both cases run in the same test.
        SCOPED_TRACE(c.token ? "signed in" : "no account");
        // Each case gets its own harness, so the first case's stored answer cannot hide the
        // question in the second.
        AppHarness harness;
        harness.platform.cloud.token = c.token;
        harness.platform.alerts.answers = {1};
        harness.launch(std::nullopt);
        ASSERT_EQ(harness.platform.alerts.shown.size(), 1u);
        const Alert &question = harness.platform.alerts.shown.front();
        EXPECT_EQ(question.buttons, QStringList({"Use iCloud", "This Mac only"}));
        EXPECT_EQ(question.defaultButton, c.defaultButton);
    }
}

TEST(FirstLaunch, UseICloudWithoutAccountFallsBackToLocalNotes)
{
    AppHarness harness;
    // An old archived account token is stored first; the fallback must remove it once it finds no
    // account signed in.
    harness.env.setDefault(DefaultsKey::ubiquityIdentityToken,
                           KeyedArchive::archiveToken(QByteArray("old account")));
    // The two adjacent literals join into one name, so the file name and the record's name match.
    harness.env.writeNoteRecord(QStringLiteral("20260101120000"
                                               "0"),
                                harness.record(QStringLiteral("202601011200000"), "kept"));
    LogCapture log;
    // Both answers are 0: the first picks Use iCloud, the second dismisses the fallback alert,
    // whose only button is OK.
    harness.platform.alerts.answers = {0, 0};
    harness.launch(std::nullopt);

    ASSERT_EQ(harness.platform.alerts.shown.size(), 2u);
    const Alert &fallBack = harness.platform.alerts.shown.at(1);
    EXPECT_EQ(fallBack.messageText, QStringLiteral("Notes storage"));
    EXPECT_EQ(fallBack.informativeText, noAccountInformativeText);
    EXPECT_EQ(fallBack.buttons, QStringList({"OK"}));

    const QStringList expectedLines = {
        QStringLiteral("we're NOT signed into iCloud. Defaulting back to local storage"),
        QStringLiteral("initialiseAppWithiCloudStorage: defaulting back to local storage"),
    };
    // Only the first two log lines are compared; whatever is logged after them is ignored.
    EXPECT_EQ(log.lines().mid(0, 2), expectedLines);
    // The stored choice stays on the cloud option while notes are loaded locally; the fallback
    // changes where notes came from, not the preference.
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::storeOption), NoteStore::iCloud);
    EXPECT_FALSE(defaults().objectForKey(DefaultsKey::ubiquityIdentityToken).isValid());
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), NoteStore::local);
    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 1u);
    // The note already in the local folder is the one opened, rather than a new empty note.
    EXPECT_EQ(visible.front()->getText(), QStringLiteral("kept"));
}

TEST(FirstLaunch, UseICloudOnEmptyFolderEndsWithOneNewNote)
{
    AppHarness harness;
    harness.platform.alerts.answers = {0, 0};
    harness.launch(std::nullopt);
    expectOneEmptyNewNote(harness);
}

TEST(Launch, StoredChoiceAsksNothing)
{
    AppHarness harness;
    harness.launch(NoteStore::local);
    EXPECT_TRUE(harness.platform.alerts.shown.empty());
    expectOneEmptyNewNote(harness);
}

TEST(Launch, RegistersDefaultsWithoutStoringThem)
{
    AppHarness harness;
    harness.launch(NoteStore::local);
    const UserDefaults &d = defaults();
    // Each value is read back from registration alone; the checks below show none of them was
    // persisted.
    EXPECT_EQ(d.stringForKey(DefaultsKey::defaultColour), QStringLiteral("Yellow"));
    EXPECT_EQ(d.stringForKey(DefaultsKey::prefsColour), QStringLiteral("Gray"));
    EXPECT_EQ(d.stringForKey(DefaultsKey::consoleColour), QStringLiteral("Orange"));
    // Compared exactly as a float, so the registered value must be 0.97f itself, not a nearby
    // double.
    EXPECT_EQ(d.floatForKey(DefaultsKey::nonFocusTransparency), 0.97f);
    EXPECT_EQ(d.integerForKey(DefaultsKey::verbosity), 0);
    EXPECT_FALSE(d.hasPersistentValue(DefaultsKey::prefsColour));
    EXPECT_FALSE(d.hasPersistentValue(DefaultsKey::verbosity));
}

TEST(Launch, UnknownStoreOptionLoadsNothingAndRefusesSaves)
{
    AppHarness harness;
    harness.env.setDefault(DefaultsKey::verbosity, QVariant(qint64(1)));
    // 7 is no known store option, so no store loads and notesLoadedFrom stays at noneLoaded.
    harness.launch(7);
    EXPECT_TRUE(harness.controllers().empty());
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), NoteStore::noneLoaded);

    // A note can still be created by hand when nothing has loaded.
    harness.app().newStickie();
    StickieWindowController *note = harness.controllers().front();
    // Marking the note edited makes the save pass try to write it.
    note->window()->setDocumentEdited(true);
    LogCapture log;
    harness.runSavePass();
    EXPECT_TRUE(log.contains(QStringLiteral("Notes don't appear to have been loaded!!")));
    // The edited flag is cleared even though nothing was written, so the refusal is not retried at
    // every pass.
    EXPECT_FALSE(note->isWindowEdited());
    EXPECT_TRUE(harness.env.noteFolderEntries().isEmpty());
}

TEST(Launch, FirstTimeRunningIsLoggedOnlyAtVerbosityFour)
{
    for (const qint64 verbosity : {3, 4}) {
        AppHarness harness;
        harness.env.setDefault(DefaultsKey::verbosity, QVariant(verbosity));
        LogCapture log;
        harness.launch(NoteStore::local);
        // Verbosity 3 gives no line and verbosity 4 gives one, so the threshold is exactly four.
        EXPECT_EQ(log.contains(QStringLiteral("first time running")), verbosity >= 4) << verbosity;
    }
}

TEST(Launch, NotesLoadedFromIsNinetyNineUntilAStoreLoads)
{
    AppHarness harness;
    // A stored 0 is set first, so the test can see the launch replace it before any store loads.
    harness.env.setDefault(DefaultsKey::notesLoadedFrom, QVariant(qint64(0)));
    harness.platform.alerts.answers = {1};
    // The question runs before any store loads; it sees the fresh 99.
    qint64 seenDuringQuestion = -1;
    // Reads the defaults at the moment the alert runs, then answers as the scripted presenter
    // would.
    struct Probe : ScriptedAlertPresenter {
        qint64 *seen;
        int runModal(const Alert &alert) override
        {
            *seen =
                UserDefaults::standardUserDefaults().integerForKey(DefaultsKey::notesLoadedFrom);
            return ScriptedAlertPresenter::runModal(alert);
        }
    };
    Probe probe;
    probe.seen = &seenDuringQuestion;
    probe.answers = {1};
    Platform platform = harness.platform.platform();
    // The application is built by hand from the harness's platform parts, with the probe standing
    // in for the alert presenter.
    AppDelegate app({platform.scheduler, probe, platform.savePanel, platform.beeper, platform.cloud,
                     platform.fontPanel, false});
    app.applicationDidFinishLaunching();
    EXPECT_EQ(seenDuringQuestion, NoteStore::noneLoaded);
    // After the question is answered and the local store loads, the value becomes local.
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), NoteStore::local);
}
