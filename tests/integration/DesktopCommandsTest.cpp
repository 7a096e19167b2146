#include "AppHarness.h"

#include "app/ApplicationMenu.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AutostartEntry.h"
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
    static void makeKey(StickieWindowController *note)
    {
        note->window()->show();
        QApplication::setActiveWindow(note->window());
    }
    StickieWindowController *newNote()
    {
        harness.app().newStickie();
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
    other->window()->setDocumentEdited(true);
    makeKey(above);
    const QRect geometry = above->window()->geometry();

    menu().keepAboveAction->trigger();
    EXPECT_TRUE(above->isKeptAbove());
    EXPECT_TRUE(above->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(above->window()->isVisible());
    EXPECT_EQ(above->window()->geometry(), geometry);
    EXPECT_FALSE(other->isKeptAbove());
    EXPECT_TRUE(menu().keepAboveAction->isChecked());
    // The menu follows the key note.
    makeKey(other);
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
    EXPECT_FALSE(harness.env.readNoteRecord(name)->contains(K::keepAbove));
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
    menu().menu()->popup({0, 0}); // the tray menu refreshes as it opens
    menu().menu()->hide();
    EXPECT_FALSE(menu().startAtLoginAction->isChecked());

    menu().startAtLoginAction->trigger();
    menu().startAtLoginAction->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(menu().startAtLoginAction->isChecked());
}

TEST_F(DesktopCommands, EveryCommandShowsItsShortcutInTheNoteMenu)
{
    QStringList shortcuts;
    for (QAction *action : menu().noteActions()) {
        if (action->isSeparator() || action->menu())
            continue;
        SCOPED_TRACE(qPrintable(action->text()));
        EXPECT_FALSE(action->shortcut().isEmpty());
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
        shortcuts << action->shortcut().toString();
    }
    shortcuts.sort();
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
    EXPECT_EQ(QApplication::activeWindow(), second->window());
}

TEST_F(DesktopCommands, NotesKeepDarkTextUnderADarkDesktopPalette)
{
    StickieWindowController *before = harness.visibleControllers().front();
    const QByteArray defaultFontColour = before->getFontColour();
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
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
    QApplication::setPalette(desktop);
}
