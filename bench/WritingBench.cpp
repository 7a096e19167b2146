#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "note/WritingSettings.h"
#include "platform/EnchantSpellChecker.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

// In GiantNoteBench.cpp.
void openNoteOncePerPass(benchmark::State &state, const QString &text);

namespace {

// A megabyte of checklist and list lines with links and emphasis, every word a real one.
QString listNote()
{
    const QString lines = QStringLiteral("- [ ] call the plumber about the kitchen tap **today**\n"
                                         "- [x] buy milk and bread, see https://example.org/shop\n"
                                         "1. write to anna@example.org about the _meeting_\n"
                                         "* read the `notes` from ~~Monday~~ Tuesday\n");
    QString text;
    text.reserve(1024 * 1024 + lines.size());
    while (text.size() < 1024 * 1024)
        text += lines;
    return text;
}

// Keystrokes in the middle of a 1 MB list note, shown and spell-checked with the desktop's
// English dictionary: a letter, then Return that starts the next item, then Backspace.
void BM_TypeIntoMegabyteListNote(benchmark::State &state)
{
    QString whyNot;
    WritingSettings::instance().setSpellChecker(
        EnchantSpellChecker::open(QStringLiteral("en_US"), &whyNot), whyNot);
    StickieWindowController note(QStringLiteral("Stickie"));
    note.setText(listNote());
    note.showWindow();
    QCoreApplication::processEvents();
    QTextBlock middle =
        note.textView->document()->findBlockByNumber(note.textView->document()->blockCount() / 2);
    QTextCursor cursor(middle);
    cursor.movePosition(QTextCursor::EndOfBlock);
    note.textView->setTextCursor(cursor);
    note.textView->centerCursor();
    QCoreApplication::processEvents();
    const Qt::Key keys[] = {Qt::Key_X, Qt::Key_Return, Qt::Key_Backspace};
    int next = 0;
    for (auto _ : state) {
        QTest::keyClick(note.textView, keys[next++ % 3]);
        QCoreApplication::processEvents();
    }
    state.SetLabel(whyNot.isEmpty() ? "spell-checked" : "no dictionary: " + whyNot.toStdString());
}
BENCHMARK(BM_TypeIntoMegabyteListNote)->Unit(benchmark::kMillisecond)->Iterations(60);

// Opening the same note, shown formatted.
void BM_OpenMegabyteListNote(benchmark::State &state)
{
    const QString text = listNote();
    openNoteOncePerPass(state, text);
}
BENCHMARK(BM_OpenMegabyteListNote)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
