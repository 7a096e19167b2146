#include "app/AppDelegate.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AtomicFile.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

// Opens a note window holding `text` and paints it, once per pass.
void openNoteOncePerPass(benchmark::State &state, const QString &text)
{
    for (auto _ : state) {
        StickieWindowController note(QStringLiteral("Stickie"));
        note.setText(text);
        note.showWindow();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(note.getTextCount());
    }
}

namespace {

// Megabytes of words with no line break: the worst paragraph a note can hold.
QString oneLine(int megabytes)
{
    const QString words = QStringLiteral("lorem ipsum dolor sit amet, consectetur adipiscing ");
    QString text;
    text.reserve(megabytes * 1024 * 1024 + words.size());
    while (text.size() < megabytes * 1024 * 1024)
        text += words;
    return text;
}

// Opening a note window with a giant one-line text and painting it.
void BM_OpenGiantOneLineNote(benchmark::State &state)
{
    const QString text = oneLine(int(state.range(0)));
    openNoteOncePerPass(state, text);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_OpenGiantOneLineNote)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

QString oneIdeographLine(int megabytes);

void BM_OpenGiantIdeographNote(benchmark::State &state)
{
    const QString text = oneIdeographLine(int(state.range(0)));
    openNoteOncePerPass(state, text);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_OpenGiantIdeographNote)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// Megabytes of ideographs with no blank and no line break: every character a place to wrap,
// and the shaping of a fallback font.
QString oneIdeographLine(int megabytes)
{
    QString text(megabytes * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(0x4E00 + (i * 37) % 0x5000));
    return text;
}

void typeIntoGiantNote(benchmark::State &state, const QString &text)
{
    StickieWindowController note(QStringLiteral("Stickie"));
    note.setText(text);
    note.showWindow();
    QCoreApplication::processEvents();
    QTextCursor cursor = note.textView->textCursor();
    cursor.setPosition(note.textView->document()->characterCount() / 2);
    note.textView->setTextCursor(cursor);
    for (auto _ : state) {
        QTest::keyClick(note.textView, Qt::Key_X);
        QCoreApplication::processEvents();
    }
}

// One keystroke in the middle of a giant one-line note, shown on screen.
void BM_TypeIntoGiantOneLineNote(benchmark::State &state)
{
    typeIntoGiantNote(state, oneLine(int(state.range(0))));
}
BENCHMARK(BM_TypeIntoGiantOneLineNote)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TypeIntoGiantIdeographNote(benchmark::State &state)
{
    typeIntoGiantNote(state, oneIdeographLine(int(state.range(0))));
}
BENCHMARK(BM_TypeIntoGiantIdeographNote)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20);

// Reading a giant note's text back, as every save pass and export does.
void BM_GetTextOfGiantNote(benchmark::State &state)
{
    StickieWindowController note(QStringLiteral("Stickie"));
    note.window();
    note.setText(oneLine(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(note.getText());
}
BENCHMARK(BM_GetTextOfGiantNote)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// What one save pass does for a giant note: encrypt, build the record's XML, write it
// atomically (synced to disk).
void BM_SaveGiantNoteRecord(benchmark::State &state)
{
    const QString text = oneLine(int(state.range(0)));
    QTemporaryDir folder;
    for (auto _ : state) {
        const QVariantMap record{
            {StickiePlistKey::text, AES256::encryptString(text, AppDelegate::passphrase)},
            {StickiePlistKey::name, QStringLiteral("giant")}};
        benchmark::DoNotOptimize(
            AtomicFile::write(folder.filePath("giant"), PropertyList::toXml(record)));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_SaveGiantNoteRecord)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
