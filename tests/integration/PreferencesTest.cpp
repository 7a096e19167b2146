/*
 * Integration tests for the preferences and console windows: their titles, colours and menu
 * shortcuts, the two store buttons that switch notes between local and cloud storage, the
 * transparency slider, the colour menu and the desktop check boxes. Cases that depend on stored
 * defaults tear down the windows, quit, write the default, reset the standard user defaults so the
 * new value is read, and relaunch before opening fresh windows. Colours are checked by sampling a
 * pixel from each window's grabbed image and comparing it with ColourPalette.
 */
#include "PreferencesFixture.h"

#include "LogCapture.h"

#include "app/ApplicationMenu.h"
#include "note/ColourPalette.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

namespace K = StickiePlistKey;

namespace {

// Reaches the delegate's outlets under the names the application gives them.
class Preferences : public PreferencesFixture
{
protected:
    QAbstractButton *iCloudButton() { return harness.app().iCloudButon; }
    QAbstractButton *localButton() { return harness.app().localButon; }
    QSlider *slider() { return harness.app().focusTransparencySlider; }

    static QRgb paintedColour(QWidget *window)
    {
        // Samples the pixel at (3, 3), just inside the top-left corner, which shows the background
        // colour the window painted.
        return window->grab().toImage().pixelColor(3, 3).rgb();
    }
};

} // namespace

TEST_F(Preferences, WindowsAreTheDelegatesOutletsWithTheirTitles)
{
    launch();
    EXPECT_EQ(harness.app().prefsWindow, preferences.get());
    EXPECT_EQ(harness.app().consoleOutputView->window(), console.get());
    EXPECT_EQ(preferences->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Console"));
    EXPECT_EQ(preferences->colour(), QStringLiteral("Gray"));
    EXPECT_EQ(console->colour(), QStringLiteral("Orange"));

    // Triggering the application menu actions is what shows the windows; both start hidden.
    harness.app().applicationMenu().preferencesAction->trigger();
    EXPECT_TRUE(preferences->isVisible());
    harness.app().applicationMenu().consoleAction->trigger();
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(harness.app().applicationMenu().preferencesAction->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(harness.app().applicationMenu().consoleAction->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
}

TEST_F(Preferences, StoreButtonsShowTheChosenStoreAndLeaveOtherValuesAlone)
{
    struct Case {
        QVariant storeOption;
        bool iCloudOn;
        bool localOn;
    };
    // Option 0 checks local and 1 checks the cloud button; 5 leaves both buttons unchecked; a
    // string has no number and reads as 0, so local is checked.
    const Case cases[] = {
        {QVariant(qint64(0)), false, true},
        {QVariant(qint64(1)), true, false},
        {QVariant(qint64(5)), false, false},              // neither touched
        {QVariant(QStringLiteral("cloud")), false, true}, // no number: read as 0, as the load does
    };
    for (const Case &c : cases) {
        // The first pass has nothing launched yet; later passes drop the previous case's windows
        // before the new default is written.
        PreferencesFixture::TearDown();
        harness.env.setDefault(DefaultsKey::storeOption, c.storeOption);
        UserDefaults::resetStandardUserDefaults();
        // Signing in keeps the cloud option from raising an account alert, so any alert here would
        // be a fault in how the buttons are set.
        signIn();
        launch(std::nullopt);
        const QString what = c.storeOption.toString();
        EXPECT_EQ(iCloudButton()->isChecked(), c.iCloudOn) << what.toStdString();
        EXPECT_EQ(localButton()->isChecked(), c.localOn) << what.toStdString();
        EXPECT_TRUE(harness.platform.alerts.shown.empty()) << what.toStdString();
        harness.quit();
        harness.relaunch(); // a fresh delegate for the next case
    }
}

TEST_F(Preferences, SetPreferenceButtonsWithStoreOptionFiveKeepsWhateverTheButtonsShow)
{
    launch();
    ASSERT_TRUE(localButton()->isChecked());
    // Writing 5 after launch and calling setPreferenceButtons again leaves the buttons exactly as
    // they were.
    defaults().setInteger(5, DefaultsKey::storeOption);
    harness.app().setPreferenceButtons();
    EXPECT_TRUE(localButton()->isChecked());
    EXPECT_FALSE(iCloudButton()->isChecked());
}

// With no signIn the cloud has no token: choosing it raises one alert, the local note stays on
// screen, storeOption becomes 1 but notesLoadedFrom stays 0, and the cloud button stays checked.
TEST_F(Preferences, CloudButtonWithoutAccountAlertsKeepsLocalNotesAndStaysChosen)
{
    harness.env.writeNoteRecord(QStringLiteral("20240101120000"),
                                harness.record(QStringLiteral("20240101120000"), "local note"));
    launch();
    iCloudButton()->click();
    ASSERT_EQ(harness.platform.alerts.shown.size(), 1u);
    EXPECT_EQ(harness.platform.alerts.shown[0].messageText, QStringLiteral("Notes storage"));
    EXPECT_EQ(textsOnScreen(), QStringList{QStringLiteral("local note")});
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::storeOption), 1);
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), 0);
    EXPECT_TRUE(iCloudButton()->isChecked());
    EXPECT_FALSE(localButton()->isChecked());
}

TEST_F(Preferences, StoreButtonsSwitchBetweenTheStores)
{
    harness.env.writeNoteRecord(QStringLiteral("20240101120000"),
                                harness.record(QStringLiteral("20240101120000"), "local note"));
    signIn();
    launch();
    // The cloud records are stored after launch, so they are only seen once the cloud button is
    // clicked and the notes are loaded from the store.
    storeRecords({harness.record(QStringLiteral("20240202120000"), "cloud note")});

    iCloudButton()->click();
    EXPECT_EQ(textsOnScreen(), QStringList{QStringLiteral("cloud note")});
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::storeOption), 1);
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), 1);

    // Going back to local brings back the local note and sets both defaults to 0, with no alert at
    // any step.
    localButton()->click();
    EXPECT_EQ(textsOnScreen(), QStringList{QStringLiteral("local note")});
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::storeOption), 0);
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::notesLoadedFrom), 0);
    EXPECT_TRUE(harness.platform.alerts.shown.empty());
}

TEST_F(Preferences, ClickingTheStoreInUseReloadsItKeepingUnsavedEdits)
{
    const QString name = QStringLiteral("20240101120000");
    harness.env.writeNoteRecord(name, harness.record(name, "before"));
    launch();
    StickieWindowController *before = harness.visibleControllers().front();
    // Setting the text marks the window edited without saving it, which is the state the reload
    // has to preserve.
    before->textView->setPlainText(QStringLiteral("edited, not yet saved"));
    ASSERT_TRUE(before->isWindowEdited());

    // Clicking the button already in use reloads that store: the collection is rebuilt with one
    // controller, and the unsaved text is carried over.
    localButton()->click();
    const auto after = harness.visibleControllers();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front()->getText(), QStringLiteral("edited, not yet saved"));
    EXPECT_EQ(harness.controllers().size(), 1u); // the collection was dropped and rebuilt
    EXPECT_EQ(defaults().integerForKey(DefaultsKey::storeOption), 0);
}

TEST_F(Preferences, SliderFadesEveryUnfocusedNoteAtOnceAndKeepsTheKeyNoteOpaque)
{
    for (const char *name : {"20240101120001", "20240101120002", "20240101120003"})
        harness.env.writeNoteRecord(name, harness.record(name, name));
    launch();
    const auto notes = harness.visibleControllers();
    ASSERT_EQ(notes.size(), 3u);
    // The second note becomes the key window, so only the first and third notes should fade.
    makeKey(notes[1]->window());

    // 45 on the slider is stored as 0.45 and applied straight away to every unfocused note, while
    // the key note stays at 1.0.
    slider()->setValue(45);
    EXPECT_FLOAT_EQ(defaults().floatForKey(DefaultsKey::nonFocusTransparency), 0.45f);
    EXPECT_DOUBLE_EQ(notes[1]->window()->windowOpacity(), 1.0);
    EXPECT_NEAR(notes[0]->window()->windowOpacity(), 0.45, 0.01);
    EXPECT_NEAR(notes[2]->window()->windowOpacity(), 0.45, 0.01);

    // Nothing lower than the slider's end: a note never vanishes.
    slider()->setValue(0);
    // The slider's minimum is 20, so setting 0 clamps to 20 and the faded notes go to 0.2 opacity.
    EXPECT_EQ(slider()->value(), 20);
    EXPECT_NEAR(notes[0]->window()->windowOpacity(), 0.2, 0.01);
}

TEST_F(Preferences, TransparencySurvivesARelaunch)
{
    launch();
    slider()->setValue(60);
    PreferencesFixture::TearDown();
    harness.quit();
    // After the quit the value comes back from the defaults: the new slider reads 60, and an
    // unfocused note gets 0.6.
    harness.relaunch();
    openWindows();
    EXPECT_EQ(slider()->value(), 60);
    StickieWindowController *note = harness.visibleControllers().front();
    QWidget other;
    // Making another widget key leaves the note unfocused, so updateWindowTransparency applies the
    // faded opacity rather than 1.0.
    makeKey(&other);
    note->updateWindowTransparency();
    EXPECT_NEAR(note->window()->windowOpacity(), 0.6, 0.01);
}

TEST_F(Preferences, StoredTransparencyOutOfRangeOrNotANumberKeepsNotesVisible)
{
    struct Case {
        QVariant stored;
        int sliderValue;
    };
    // Stored values below the slider's range, including 0, read as 20; 3.5 reads as 100; the
    // string "0.5" is read as a number and gives 50; a string that is not a number, or raw bytes,
    // gives 97.
    const Case cases[] = {
        {QVariant(-1.0), 20},
        {QVariant(0.0), 20},
        {QVariant(3.5), 100},
        {QVariant(QStringLiteral("0.5")), 50},
        {QVariant(QStringLiteral("opaque")), 97},
        {QVariant(QByteArray("\x01\x02")), 97},
    };
    for (const Case &c : cases) {
        PreferencesFixture::TearDown();
        harness.quit(); // the running app still reads the defaults it holds
        harness.env.setDefault(DefaultsKey::nonFocusTransparency, c.stored);
        // The reset makes the standard user defaults reread the value written just before the
        // relaunch.
        UserDefaults::resetStandardUserDefaults();
        harness.relaunch();
        openWindows();
        const std::string what = c.stored.toString().toStdString();
        EXPECT_EQ(slider()->value(), c.sliderValue) << what;
        StickieWindowController *note = harness.visibleControllers().front();
        QWidget other;
        makeKey(&other);
        note->updateWindowTransparency();
        // The note's opacity follows the slider value divided by 100: for example, a slider value
        // of 20 gives 0.2.
        EXPECT_NEAR(note->window()->windowOpacity(), c.sliderValue / 100.0, 0.01) << what;
    }
}

TEST_F(Preferences, WindowColoursFromTheDefaultsPaintAndUnusableOnesPaintYellow)
{
    struct Case {
        QVariant prefs;
        QVariant console;
        QRgb prefsPainted;
        QRgb consolePainted;
    };
    // Recognised names paint their palette colour; an unknown name, a name in the wrong case, a
    // number or a list all paint yellow.
    const Case cases[] = {
        {QVariant(QStringLiteral("Blue")), QVariant(QStringLiteral("Green")),
         ColourPalette::getBlueColour().rgb(), ColourPalette::getGreenColour().rgb()},
        {QVariant(QStringLiteral("Mauve")), QVariant(qint64(42)),
         ColourPalette::getYellowColour().rgb(), ColourPalette::getYellowColour().rgb()},
        {QVariant(QStringLiteral("blue")), QVariant(QVariantList{1, 2}),
         ColourPalette::getYellowColour().rgb(), ColourPalette::getYellowColour().rgb()},
    };
    for (const Case &c : cases) {
        PreferencesFixture::TearDown();
        harness.quit(); // the running app still reads the defaults it holds
        harness.env.setDefault(DefaultsKey::prefsColour, c.prefs);
        harness.env.setDefault(DefaultsKey::consoleColour, c.console);
        UserDefaults::resetStandardUserDefaults();
        harness.relaunch();
        openWindows();
        // Launch finishing and console piping are driven by hand here, after the windows exist, so
        // the colours read from the defaults are applied to these windows.
        harness.app().applicationDidFinishLaunching();
        harness.app().pipeOutputToConsole();
        harness.app().pipe.reset();
        EXPECT_EQ(paintedColour(preferences.get()), c.prefsPainted)
            << c.prefs.toString().toStdString();
        EXPECT_EQ(paintedColour(console.get()), c.consolePainted);
    }
}

TEST_F(Preferences, ColourMenuOnEitherWindowStoresAndRepaintsIt)
{
    launch();
    // The colour menu's actions are picked by position: index 3 is Green and index 7 is Red.
    QList<QAction *> colours = harness.app().applicationMenu().colourMenu->actions();
    makeKey(preferences.get());
    // A colour command applies only to the key window and stores its colour under that window's
    // own key.
    colours.at(3)->trigger(); // Green
    EXPECT_EQ(paintedColour(preferences.get()), ColourPalette::getGreenColour().rgb());
    EXPECT_EQ(defaults().stringForKey(DefaultsKey::prefsColour), QStringLiteral("Green"));

    makeKey(console.get());
    colours.at(7)->trigger(); // Red
    EXPECT_EQ(paintedColour(console.get()), ColourPalette::getRedColour().rgb());
    EXPECT_EQ(defaults().stringForKey(DefaultsKey::consoleColour), QStringLiteral("Red"));
    // Changing the console's colour leaves the preferences window's stored colour as it was.
    EXPECT_EQ(defaults().stringForKey(DefaultsKey::prefsColour), QStringLiteral("Green"));
    // The windows carry the commands on their right-click menus.
    EXPECT_TRUE(
        preferences->actions().contains(harness.app().applicationMenu().colourMenu->menuAction()));
}

TEST_F(Preferences, TheDesktopBoxShowsAndSetsTheTaskbarWorkspacesAndTrashChoices)
{
    launch();
    const auto box = [this](const char *name) {
        return preferences->findChild<QCheckBox *>(QLatin1String(name));
    };
    preferences->show();
    // By default notes stay out of the taskbar and off all workspaces, and the ask box is checked,
    // so trashing asks first.
    EXPECT_FALSE(box("showNotesInTaskbarBox")->isChecked());
    EXPECT_FALSE(box("newNotesOnAllWorkspacesBox")->isChecked());
    EXPECT_TRUE(box("askBeforeTrashingBox")->isChecked());

    StickieWindowController *note = harness.visibleControllers().front();
    box("showNotesInTaskbarBox")->click();
    // The taskbar box takes effect at once on a note that is already open.
    EXPECT_FALSE(note->window()->desktopHints().skipTaskbar);
    box("newNotesOnAllWorkspacesBox")->click();
    // The ask box is the inverse of trashNotesWithoutAsking: unchecking it stores true.
    box("askBeforeTrashingBox")->click();
    EXPECT_TRUE(defaults().boolForKey(DefaultsKey::showNotesInTaskbar));
    EXPECT_TRUE(defaults().boolForKey(DefaultsKey::newNotesOnAllWorkspaces));
    EXPECT_TRUE(defaults().boolForKey(DefaultsKey::trashNotesWithoutAsking));

    // Changed elsewhere ("Don't ask again"), the box shows it when the window opens again.
    defaults().setObject(false, DefaultsKey::trashNotesWithoutAsking);
    preferences->hide();
    // Showing the window again rereads the defaults into the boxes, which is how a change made
    // elsewhere appears.
    preferences->show();
    EXPECT_TRUE(box("askBeforeTrashingBox")->isChecked());
    EXPECT_TRUE(box("showNotesInTaskbarBox")->isChecked());
}
