/*
 * Integration tests that run the application through AppHarness over a test note folder and check
 * two things about formatted notes. Showing Markdown-like text with CRLF line ends must leave the
 * stored file byte for byte as it was. The checklist command must turn the selected lines into
 * items and back, by its shortcut and by the menu action. The harness writes note records,
 * launches, runs save passes and relaunches, while the tests read the note files straight from
 * disk to compare them.
 */
#include "AppHarness.h"
#include "QStringPrinter.h"

#include "app/ApplicationMenu.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "note/WritingSettings.h"
#include "platform/SpellChecker.h"
#include "store/StickiePlistKeys.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

// Mixes CRLF line ends, a heading, checklist items in two forms, emphasis, a link and an address,
// so any normalising done while displaying shows up as changed text or a changed file.
const QString formatted = QStringLiteral("# Shopping\r\n[ ] milk\r\n- [x] **eggs** and _tea_\r\n"
                                         "see https://example.org or anna@example.org\r\n");

// Gives an empty array when the file cannot be opened; the caller's ASSERT_FALSE on the baseline
// makes a missing file fail instead of two empties comparing equal.
QByteArray fileBytes(const AppHarness &harness, const QString &name)
{
    QFile file(harness.env.noteFolder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Showing a note formatted changes nothing of it: its text comes back with its own line ends,
// it is not marked edited and its file is not written again.
TEST(FormattedNote, OpeningAndShowingItLeavesTheStoredRecordAsItWas)
{
    AppHarness harness;
    // Spell checking is switched off, with a reason string, so its underlining plays no part in
    // the repaint below.
    WritingSettings::instance().setSpellChecker(nullptr, QStringLiteral("not in this test"));
    harness.env.writeNoteRecord(QStringLiteral("formatted"),
                                harness.record(QStringLiteral("formatted"), formatted));
    harness.launch();
    // The baseline is read only after this pass and the quit, so the one-time frame write is not
    // counted as a change.
    harness.runSavePass(); // the placed window is written once with its frame
    harness.quit();
    const QByteArray before = fileBytes(harness, QStringLiteral("formatted"));
    ASSERT_FALSE(before.isEmpty());

    harness.relaunch();
    StickieWindowController *note = harness.visibleControllers().front();
    note->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note->window()));
    // Forces a paint so the formatted display is applied before the edited flag, the text and the
    // file are checked.
    note->textView->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_FALSE(note->isWindowEdited());
    // The text must come back with its CRLF line ends, not the newlines the view shows.
    EXPECT_EQ(note->getText(), formatted);
    harness.runSavePass();
    EXPECT_EQ(fileBytes(harness, QStringLiteral("formatted")), before);
}

// The Checklist command of the note's menu and its shortcut act on the key note's selection.
TEST(FormattedNote, TheChecklistCommandTurnsTheKeyNotesLinesIntoItemsAndBack)
{
    AppHarness harness;
    harness.env.writeNoteRecord(QStringLiteral("list"),
                                harness.record(QStringLiteral("list"), "milk\neggs"));
    harness.launch();
    StickieWindowController *note = harness.visibleControllers().front();
    note->window()->show();
    QApplication::setActiveWindow(note->window());
    note->textView->setFocus();
    note->textView->selectAll();

    // Ctrl+Shift+O puts "[ ] " before each selected line, so "milk\neggs" becomes "[ ] milk\n[ ]
    // eggs".
    QTest::keyClick(note->textView, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(note->getText(), "[ ] milk\n[ ] eggs");
    harness.runSavePass();
    const QVariantMap saved =
        harness.env.readNoteRecord(QStringLiteral("list")).value_or(QVariantMap());
    // The stored text is encrypted with AppDelegate::passphrase, so it is decrypted to show the
    // save pass wrote the changed lines.
    EXPECT_EQ(harness.app().decryptString(saved.value(K::text).toString(), AppDelegate::passphrase),
              "[ ] milk\n[ ] eggs");

    note->textView->selectAll();
    // Running the command again on lines that are all items removes the prefixes, so it toggles.
    harness.app().applicationMenu().checklistAction->trigger();
    EXPECT_EQ(note->getText(), "milk\neggs");
}
