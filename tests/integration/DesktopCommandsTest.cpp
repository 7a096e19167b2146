/*
 * Drives the application's menu, tray and launch requests against notes the harness launches. It
 * checks what each command changes in the windows, in the stored records and after a relaunch.
 * Menu commands act on the key note, so makeKey shows and activates a note before each trigger.
 * Records are read after runSavePass, and a note nobody has written in gets no record, so tests
 * mark as edited the notes they need stored. quit and relaunch end the application and start it
 * again, reading back what it stored.
 */
#include "AppHarness.h"

#include "app/ApplicationMenu.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AutostartEntry.h"
#include "platform/PropertyList.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

class DesktopCommands : public ::testing::Test
{
protected:
    void SetUp() override { harness.launch(); }

    ApplicationMenu &menu() { return harness.app().applicationMenu(); }
    // The menu's note commands and check marks follow the active note; showing the window first
    // lets it be activated.
    static void makeKey(StickieWindowController *note)
    {
        note->window()->show();
        QApplication::setActiveWindow(note->window());
    }
    StickieWindowController *controllersNamed(const QString &name)
    {
        for (StickieWindowController *controller : harness.controllers()) {
            if (controller->stickieAutosaveName() == name)
                return controller;
        }
        return nullptr;
    }
    StickieWindowController *newNote()
    {
        harness.app().newStickie();
        // The new note is the last controller in the list.
        return harness.controllers().back();
    }

    AppHarness harness;
};

} // namespace

TEST_F(DesktopCommands, KeepAboveOthersIsPerNoteStoredWithItAndBackAfterARelaunch)
{
    StickieWindowController *above = harness.visibleControllers().front();
    StickieWindowController *other = newNote();
    other->setText("other");
    // Marked as edited so the save pass writes its record, which the check for a record without
    // the key needs.
    other->window()->setDocumentEdited(true);
    makeKey(above);
    const QRect geometry = above->window()->geometry();

    // Switching the stay-on-top flag must neither hide nor move the window, which the visibility
    // and geometry checks confirm.
    menu().keepAboveAction->trigger();
    EXPECT_TRUE(above->isKeptAbove());
    EXPECT_TRUE(above->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(above->window()->isVisible());
    EXPECT_EQ(above->window()->geometry(), geometry);
    EXPECT_FALSE(other->isKeptAbove());
    EXPECT_TRUE(menu().keepAboveAction->isChecked());
    // The menu follows the key note.
    makeKey(other);
    // The check marks are refreshed by hand here; the tray menu refreshes them when it opens.
    menu().refreshCheckStates();
    EXPECT_FALSE(menu().keepAboveAction->isChecked());

    harness.runSavePass();
    const QString name = above->stickieAutosaveName();
    EXPECT_EQ(harness.env.readNoteRecord(name)->value(K::keepAbove), QVariant(true));
    // A note that is not kept above has a record of the usual keys only.
    EXPECT_FALSE(harness.env.readNoteRecord(other->stickieAutosaveName())->contains(K::keepAbove));

    harness.quit();
    harness.relaunch();
    StickieWindowController *back = nullptr;
    // After the relaunch, only the saved note is kept above.
    for (StickieWindowController *controller : harness.visibleControllers()) {
        EXPECT_EQ(controller->isKeptAbove(), controller->stickieAutosaveName() == name);
        if (controller->stickieAutosaveName() == name)
            back = controller;
    }
    ASSERT_NE(back, nullptr);
    makeKey(back);
    menu().keepAboveAction->trigger();
    EXPECT_FALSE(back->isKeptAbove());
    harness.runSavePass();
    // Turning it off removes the key instead of storing false.
    EXPECT_FALSE(harness.env.readNoteRecord(name)->contains(K::keepAbove));
}

TEST_F(DesktopCommands, KeepBelowAndAllWorkspacesArePerNoteStoredWithItAndBackAfterARelaunch)
{
    const struct {
        const char *what;
        // Member pointers let one body run both cases: the menu action, the controller's getter
        // and the record key.
        QAction *ApplicationMenu::*action;
        bool (StickieWindowController::*isOn)() const;
        QString key;
    } cases[] = {
        {"keep below", &ApplicationMenu::keepBelowAction, &StickieWindowController::isKeptBelow,
         K::keepBelow},
        {"all workspaces", &ApplicationMenu::allWorkspacesAction,
         &StickieWindowController::isOnAllWorkspaces, K::onAllWorkspaces},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass makes two new notes and relaunches at its end, so the second case runs on a
        // relaunched application.
        StickieWindowController *note = newNote();
        StickieWindowController *other = newNote();
        const QString name = note->stickieAutosaveName();
        makeKey(note);
        (menu().*c.action)->trigger();
        EXPECT_TRUE((note->*c.isOn)());
        EXPECT_FALSE((other->*c.isOn)());
        EXPECT_TRUE((menu().*c.action)->isChecked());
        EXPECT_TRUE(note->window()->isVisible());
        harness.runSavePass();
        EXPECT_EQ(harness.env.readNoteRecord(name)->value(c.key), QVariant(true));
        // Marked as edited only now, so the record written next lacks the key.
        other->window()->setDocumentEdited(true);
        harness.runSavePass();
        EXPECT_FALSE(harness.env.readNoteRecord(other->stickieAutosaveName())->contains(c.key));

        harness.quit();
        harness.relaunch();
        StickieWindowController *back = controllersNamed(name);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE((back->*c.isOn)());
        makeKey(back);
        (menu().*c.action)->trigger();
        EXPECT_FALSE((back->*c.isOn)());
        harness.runSavePass();
        EXPECT_FALSE(harness.env.readNoteRecord(name)->contains(c.key));
    }
}

TEST_F(DesktopCommands, KeepAboveAndKeepBelowExcludeEachOther)
{
    StickieWindowController *note = harness.visibleControllers().front();
    makeKey(note);
    menu().keepAboveAction->trigger();
    // Turning keep below on turns keep above off, both in the window flags and in the menu's check
    // marks.
    menu().keepBelowAction->trigger();
    EXPECT_FALSE(note->isKeptAbove());
    EXPECT_TRUE(note->isKeptBelow());
    EXPECT_TRUE(note->window()->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_FALSE(note->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(menu().keepAboveAction->isChecked());
    EXPECT_TRUE(menu().keepBelowAction->isChecked());

    // It works the other way round too, and the record then holds only the one that is on.
    menu().keepAboveAction->trigger();
    EXPECT_TRUE(note->isKeptAbove());
    EXPECT_FALSE(note->isKeptBelow());
    harness.runSavePass();
    const auto record = harness.env.readNoteRecord(note->stickieAutosaveName());
    EXPECT_EQ(record->value(K::keepAbove), QVariant(true));
    EXPECT_FALSE(record->contains(K::keepBelow));
}

TEST_F(DesktopCommands, NotesStayOffTheTaskbarUntilThePreferenceAsksAndNewNotesFollowItsDefaults)
{
    StickieWindowController *first = harness.visibleControllers().front();
    // Notes are off the taskbar by default.
    EXPECT_TRUE(first->window()->desktopHints().skipTaskbar);
    EXPECT_FALSE(first->isOnAllWorkspaces());

    // The preference applies at once to notes already open.
    harness.app().setNotesShownInTaskbar(true);
    EXPECT_FALSE(first->window()->desktopHints().skipTaskbar);
    // The default is read when a note is made.
    UserDefaults::standardUserDefaults().setObject(true, DefaultsKey::newNotesOnAllWorkspaces);
    StickieWindowController *second = newNote();
    EXPECT_FALSE(second->window()->desktopHints().skipTaskbar);
    EXPECT_TRUE(second->isOnAllWorkspaces());
    EXPECT_FALSE(first->isOnAllWorkspaces()); // only new notes take the default

    // Both choices outlive the run; a note read from its record keeps its own workspaces.
    harness.quit();
    harness.relaunch();
    // The taskbar choice is applied to every note read back at launch.
    for (StickieWindowController *note : harness.visibleControllers())
        EXPECT_FALSE(note->window()->desktopHints().skipTaskbar);
    EXPECT_TRUE(newNote()->isOnAllWorkspaces());
}

// The tray's click, its menu and the command line all flip the same state.
TEST_F(DesktopCommands, HiddenNotesStayOpenInTheirRecordsAndComeBackWhenShownOrAtTheNextLaunch)
{
    StickieWindowController *first = harness.visibleControllers().front();
    first->setText("first");
    first->window()->setDocumentEdited(true);
    StickieWindowController *second = newNote();
    StickieWindowController *closed = newNote();
    closed->window()->close();
    harness.runSavePass();
    // Reads the stored visible flag, which says whether a note is open, not whether it is shown.
    const auto recordSaysOpen = [this](StickieWindowController *note) {
        return harness.env.readNoteRecord(note->stickieAutosaveName())->value(K::visible).toBool();
    };
    const auto shown = [&] {
        return QList<bool>{first->window()->isVisible(), second->window()->isVisible(),
                           closed->window()->isVisible()};
    };
    const QList<bool> allHidden{false, false, false};
    const QList<bool> openShown{true, true, false};

    EXPECT_EQ(menu().trayToolTip(), "Notelark: click to hide every note");
    // Only a Trigger activation flips the state, and the tooltip names what the next click will
    // do.
    menu().trayActivated(QSystemTrayIcon::Context); // the right button only opens the menu
    EXPECT_EQ(shown(), openShown);
    menu().trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(shown(), allHidden);
    EXPECT_EQ(menu().trayToolTip(), "Notelark: click to show every note");
    menu().trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(shown(), openShown);

    menu().hideAllAction->trigger();
    EXPECT_EQ(shown(), allHidden);
    // While notes are hidden, the action's text names the opposite command; & marks the mnemonic
    // and is removed before comparing.
    EXPECT_EQ(menu().hideAllAction->text().remove(u'&'), "Show All Notes");
    // Saved as usual, and as open.
    second->setText("typed before hiding");
    second->window()->setDocumentEdited(true);
    // A save while hidden still records the open notes as open and the closed one as closed.
    harness.runSavePass();
    EXPECT_TRUE(recordSaysOpen(second));
    EXPECT_TRUE(recordSaysOpen(first));
    EXPECT_FALSE(recordSaysOpen(closed));

    // A toggle request has no answer to send back.
    EXPECT_EQ(harness.app().answerLaunchRequest(SingleInstance::toggleCommand, {}), std::nullopt);
    EXPECT_EQ(shown(), openShown);
    EXPECT_EQ(menu().hideAllAction->text().remove(u'&'), "Hide All Notes");
    harness.app().answerLaunchRequest(SingleInstance::hideAllCommand, {});
    EXPECT_EQ(shown(), allHidden);
    harness.app().answerLaunchRequest(SingleInstance::showAllCommand, {});
    EXPECT_EQ(shown(), openShown);

    // A new note shows every hidden one again.
    harness.app().toggleAllStickies();
    StickieWindowController *third = newNote();
    EXPECT_EQ(shown(), openShown);
    EXPECT_TRUE(third->window()->isVisible());
    EXPECT_FALSE(harness.app().stickiesHidden());

    // The notes are hidden at quit, yet the relaunch opens the two notes that have text. The third
    // note was never written in, so it has no record, and the closed one stays closed.
    harness.app().answerLaunchRequest(SingleInstance::hideAllCommand, {});
    harness.quit();
    harness.relaunch();
    QStringList reopened;
    for (StickieWindowController *note : harness.visibleControllers())
        reopened.append(note->getText());
    reopened.sort();
    EXPECT_EQ(reopened, QStringList({"first", "typed before hiding"}));
}

TEST_F(DesktopCommands, DeleteNoteAsksOnceThenMovesTheNoteAsItIsNowToTheTrash)
{
    StickieWindowController *note = harness.visibleControllers().front();
    const QString name = note->stickieAutosaveName();
    note->setText("last words");
    note->window()->setDocumentEdited(true);
    makeKey(note);
    auto &alerts = harness.platform.alerts;
    // Answer 1 cancels. Answer 0 with the suppression box ticked confirms and stops the question
    // from being asked again.
    alerts.answers = {1};
    menu().deleteNoteAction->trigger();
    ASSERT_EQ(alerts.shown.size(), size_t(1));
    EXPECT_EQ(alerts.shown.back().messageText, "Move this note to the Trash?");
    EXPECT_EQ(alerts.shown.back().suppressionButtonTitle, "Don't ask again");
    EXPECT_EQ(controllersNamed(name), note); // cancelled

    alerts.answers = {0};
    alerts.suppressions = {true};
    menu().deleteNoteAction->trigger();
    EXPECT_EQ(controllersNamed(name), nullptr);
    // The note is gone from the note folder, and its copy in the trash under the home folder holds
    // the text that was typed but never saved.
    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + '/' + name));
    const auto trashed = PropertyList::dictionaryWithContentsOfFile(
        harness.env.home() + "/.local/share/Trash/files/" + name);
    ASSERT_TRUE(trashed);
    EXPECT_EQ(
        harness.app().decryptString(trashed->value(K::text).toString(), AppDelegate::passphrase),
        "last words");

    StickieWindowController *next = newNote();
    makeKey(next);
    menu().deleteNoteAction->trigger();
    // The count stays at 2 because the third delete asked nothing.
    EXPECT_EQ(alerts.shown.size(), size_t(2)); // not asked again
    // Both the launch's note and the new one are gone.
    EXPECT_TRUE(harness.controllers().empty());
}

TEST_F(DesktopCommands, StartAtLoginWritesTheAutostartEntryAndReadsItBack)
{
    const QString path =
        harness.env.home() + "/.config/autostart/io.github.notelark.Notelark.desktop";
    EXPECT_EQ(AutostartEntry::defaultPath(), path);
    menu().refreshCheckStates();
    EXPECT_FALSE(menu().startAtLoginAction->isChecked());

    menu().startAtLoginAction->trigger();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(menu().startAtLoginAction->isChecked());

    // Switched off by the desktop's settings while the application runs.
    QFile::remove(path);
    // Opening the menu refreshes its check marks from the file, so the removal done outside shows.
    menu().menu()->popup({0, 0}); // the tray menu refreshes as it opens
    menu().menu()->hide();
    EXPECT_FALSE(menu().startAtLoginAction->isChecked());

    // On and then off again: the second trigger removes the file.
    menu().startAtLoginAction->trigger();
    menu().startAtLoginAction->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(menu().startAtLoginAction->isChecked());
}

TEST_F(DesktopCommands, EveryCommandShowsItsShortcutInTheNoteMenu)
{
    QStringList shortcuts;
    for (QAction *action : menu().noteActions()) {
        // Separators and submenu entries have no shortcut of their own.
        if (action->isSeparator() || action->menu())
            continue;
        SCOPED_TRACE(qPrintable(action->text()));
        EXPECT_FALSE(action->shortcut().isEmpty());
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
        shortcuts << action->shortcut().toString();
    }
    shortcuts.sort();
    // Equal sizes mean no two commands share a shortcut.
    EXPECT_EQ(shortcuts.size(), QSet<QString>(shortcuts.begin(), shortcuts.end()).size())
        << qPrintable(shortcuts.join(' '));
}

TEST_F(DesktopCommands, TheTrayClickBringsEveryOpenNoteForward)
{
    StickieWindowController *first = harness.visibleControllers().front();
    StickieWindowController *second = newNote();
    StickieWindowController *closed = newNote();
    closed->window()->close();
    harness.app().bringAllStickiesForward();
    EXPECT_TRUE(first->window()->isVisible());
    EXPECT_TRUE(second->window()->isVisible());
    EXPECT_FALSE(closed->window()->isVisible()); // a closed note stays closed
    // The last note opened, second, becomes the active window.
    EXPECT_EQ(QApplication::activeWindow(), second->window());
}

TEST_F(DesktopCommands, NotesKeepDarkTextUnderADarkDesktopPalette)
{
    StickieWindowController *before = harness.visibleControllers().front();
    const QByteArray defaultFontColour = before->getFontColour();
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    // A dark desktop palette with white text.
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    QApplication::setPalette(dark);

    StickieWindowController *after = newNote();
    for (StickieWindowController *note : {before, after}) {
        EXPECT_EQ(note->textView->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(note->window()->palette().color(QPalette::WindowText), QColor(Qt::black));
        // What the record keeps as the text colour does not depend on the desktop.
        EXPECT_EQ(note->getFontColour(), defaultFontColour);
    }
    // Everything else follows the desktop.
    QWidget dialog;
    EXPECT_EQ(dialog.palette().color(QPalette::WindowText), QColor(Qt::white));
    // Put back last; failed EXPECTs do not end the test early, so this still runs.
    QApplication::setPalette(desktop);
}
