// The menus as the user meets them: what each holds and in which order, their mnemonics, the
// colour menu's swatches and tick, and shortcuts that work wherever they are shown.

#include "AppWindowsFixture.h"

#include "app/ApplicationMenu.h"
#include "note/StickieBackgroundView.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTest>

namespace {

// Each test starts from launchWithWindows() and reaches the one ApplicationMenu through the
// harness; the preferences and console windows used below are members of AppWindowsFixture.
class MenusTest : public AppWindowsFixture
{
protected:
    void SetUp() override { launchWithWindows(); }

    ApplicationMenu &menu() { return harness.app().applicationMenu(); }

    // The items a menu shows, as the user reads them (mnemonic marks dropped).
    static QStringList shownTexts(const QList<QAction *> &actions)
    {
        QStringList texts;
        // Hidden actions and separators are skipped so the list matches the screen, and every '&'
        // is removed, so "&New Note" compares as "New Note".
        for (QAction *action : actions) {
            if (action->isVisible() && !action->isSeparator())
                texts << QString(action->text()).remove(u'&');
        }
        return texts;
    }

    // Menu commands act on the key window, so the first visible note is made key before the test
    // drives them; the controller is returned for later checks.
    StickieWindowController *keyNote()
    {
        StickieWindowController *note = harness.visibleControllers().front();
        makeKey(note->window());
        return note;
    }
};

// The letter each item underlines; none when it has no mnemonic.
QChar mnemonicOf(const QString &text)
{
    // Only the first '&' counts, and a trailing '&' with nothing after it gives a null QChar,
    // which the caller treats as no mnemonic; for example "Note &Manager…" gives 'm', lowercased
    // so "&M" and "&m" clash.
    const qsizetype at = text.indexOf(u'&');
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
}

// Every visible, non-separator item must have a mnemonic and no two may share one; each failure
// prints the item's text so the offending entry is named.
void expectUniqueMnemonics(const QList<QAction *> &actions)
{
    QSet<QChar> seen;
    for (QAction *action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QChar letter = mnemonicOf(action->text());
        EXPECT_FALSE(letter.isNull()) << qPrintable(action->text());
        EXPECT_FALSE(seen.contains(letter)) << qPrintable(action->text());
        // The letter is recorded only after the check, so the second item holding a letter is the
        // one reported.
        seen.insert(letter);
    }
}

} // namespace

TEST_F(MenusTest, TheNoteMenuHoldsWhatActsOnTheNoteThenTheWaysToFindNotes)
{
    // The comparison is exact, so an item added, dropped or moved changes the order and fails
    // here.
    EXPECT_EQ(
        shownTexts(menu().noteActions()),
        QStringList({"New Note", "Close Note", "Colour", "Font…", "Text Colour…", "Checklist",
                     "Keep Above Others", "Keep Below Others", "Show on All Workspaces", "Export…",
                     "Delete Note…", "Note Manager…", "Search…", "Preferences…", "Quit"}));
    expectUniqueMnemonics(menu().noteActions());
}

TEST_F(MenusTest, TheTrayMenuHoldsOnlyWhatNeedsNoNoteAndShowsNoShortcut)
{
    const QList<QAction *> items = menu().trayMenu()->actions();
    EXPECT_EQ(shownTexts(items), QStringList({"New Note", "Hide All Notes", "Note Manager…",
                                              "Search…", "Preferences…", "Quit"}));
    expectUniqueMnemonics(items);
    // Every tray item must carry no shortcut, as shortcuts shown in the tray could not be used
    // from there.
    for (QAction *item : items)
        EXPECT_TRUE(item->shortcut().isEmpty()) << qPrintable(item->text());

    // The first tray item is "New Note" per the list above; triggering it must add exactly one
    // controller.
    const size_t notesBefore = harness.controllers().size();
    items.first()->trigger();
    EXPECT_EQ(harness.controllers().size(), notesBefore + 1);
}

TEST_F(MenusTest, TheOtherWindowsMenusShowOnlyShortcutsThatWorkThere)
{
    // The commands that need a note; neither the preferences nor the console window may carry them
    // as actions.
    const QList<QAction *> notesOnly = {menu().closeNoteAction,  menu().fontAction,
                                        menu().textColourAction, menu().keepAboveAction,
                                        menu().keepBelowAction,  menu().allWorkspacesAction,
                                        menu().exportAction,     menu().deleteNoteAction};
    // Both windows are cast to QWidget so they fit one initializer list.
    for (QWidget *window :
         {static_cast<QWidget *>(preferences.get()), static_cast<QWidget *>(console.get())}) {
        SCOPED_TRACE(qPrintable(window->windowTitle()));
        for (QAction *action : notesOnly)
            EXPECT_FALSE(window->actions().contains(action)) << qPrintable(action->text());
        expectUniqueMnemonics(window->actions());
    }
    // Ctrl+F finds in the console's text, so Search… is not offered there.
    EXPECT_FALSE(console->actions().contains(menu().searchAction));
}

TEST_F(MenusTest, CommandsMovedToPreferencesKeepTheirShortcutsOnEveryNote)
{
    // Each moved command's text, with '&' removed, must be absent from the note menu.
    for (QAction *moved : {menu().consoleAction, menu().copyLocalToCloudAction,
                           menu().copyCloudToLocalAction, menu().startAtLoginAction})
        EXPECT_FALSE(shownTexts(menu().noteActions()).contains(QString(moved->text()).remove(u'&')))
            << qPrintable(moved->text());

    StickieWindowController *note = keyNote();
    // Ctrl+Shift+L sent to the key note still opens the console, though the item no longer appears
    // in the note menu.
    QTest::keyClick(note->window(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(console->isVisible());

    // The note is made key again so the next shortcut goes to the note window and not to the
    // console just shown.
    makeKey(note->window());
    QTest::keyClick(note->window(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(harness.platform.alerts.shown.size(), 1u); // not signed in: the Migration alert
    EXPECT_EQ(harness.platform.alerts.shown.front().messageText, QStringLiteral("Migration"));
}

TEST_F(MenusTest, TheColourMenuShowsSwatchesAndTicksTheKeyWindowsColour)
{
    StickieWindowController *note = keyNote();
    note->window()->contentView()->setColour(QStringLiteral("Pink"));
    // aboutToShow is emitted by hand so the menu refreshes its swatches and tick without being
    // opened on screen.
    emit menu().colourMenu->aboutToShow();
    QStringList ticked;
    for (QAction *item : menu().colourMenu->actions()) {
        // Every item must carry an icon, the swatch of its colour, and exactly one item is ticked.
        EXPECT_FALSE(item->icon().isNull()) << qPrintable(item->text());
        if (item->isChecked())
            ticked << item->text();
    }
    EXPECT_EQ(ticked, QStringList({"Pink"}));

    // With the preferences window key, the tick follows the preferences' colour, not the note's
    // Pink set above.
    makeKey(preferences.get());
    preferences->setColour(QStringLiteral("Gray"));
    emit menu().colourMenu->aboutToShow();
    ticked.clear();
    for (QAction *item : menu().colourMenu->actions()) {
        if (item->isChecked())
            ticked << item->text();
    }
    EXPECT_EQ(ticked, QStringList({"Gray"}));
}
