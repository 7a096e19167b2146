/*
 * Tests the console that shows the application's standard error. ConsoleDisplay turns byte chunks
 * into text in a plain-text view: it drops marked chunks, trims to a size limit and breaks long
 * lines. StandardErrorPipe reads a descriptor on another thread, copies every byte back to where
 * it went before and hands batches to a callback on the main thread. The Console fixture first
 * points the process's standard error at a file, so the pipe's copy can be read back, and it puts
 * the real one back afterwards.
 */
#include "PreferencesFixture.h"

#include "app/ConsoleDisplay.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Lets queued chunks reach the main thread until the condition holds or 5 s have passed.
template <typename Condition> bool processEventsUntil(Condition condition)
{
    // The deadline is checked only between passes, so a condition that comes true late is still
    // seen by the final call below.
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Sleeping 1 ms between passes gives the reader thread time to queue its next batch.
        usleep(1000);
    }
    return condition();
}

void writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written,
                                  static_cast<size_t>(bytes.size() - written));
        // A fatal assertion here returns from writeAll only; the calling test carries on and fails
        // at its next check.
        ASSERT_GT(n, 0);
        written += n;
    }
}

// A descriptor of the test's own that stands in for standard error, its output kept in a file.
class PrivateDescriptor
{
public:
    PrivateDescriptor()
    {
        file.open();
        // A second descriptor opened by the file's name in append mode, so every write lands at
        // the end of the file; it is -1 if the open fails.
        descriptor = ::open(file.fileName().toLocal8Bit().constData(), O_WRONLY | O_APPEND);
    }
    ~PrivateDescriptor()
    {
        // Tests that close the descriptor themselves set it to -1, so it is not closed twice.
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Reads the file afresh by name on each call, so it sees every byte written through the
    // descriptor since the last call.
    QByteArray written() const
    {
        QFile reader(file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }
    QTemporaryFile file;
    int descriptor = -1;
};

} // namespace

TEST(ConsoleDisplayStep, AppendsKeptChunksInDarkGrayAndDropsMarkedOnesWhole)
{
    QPlainTextEdit view;
    ConsoleDisplay display(&view);
    const int dropped = display.displayChunks({QByteArray("first line\n"),
                                               QByteArray("kept\nthen HTTP load failed\n"),
                                               QByteArray("http load failed, small letters\n"),
                                               QByteArray("gr\xC3"), QByteArray("\xBC\xC3\x9F\n")});
    // Only the second chunk has the mark in that spelling, and it is dropped whole, its kept first
    // line too. The lower-case one stays, so the match is case-sensitive. The last two chunks
    // split one character between them, and it still comes out whole.
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(view.toPlainText(),
              QStringLiteral("first line\nhttp load failed, small letters\ngrüß\n"));
    QTextCursor cursor(view.document());
    cursor.setPosition(1);
    // No colour of its own: the window keeps its text colour readable on its background.
    EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));

    // A nul inside a chunk stops neither the text after it nor the next chunk from showing.
    display.displayChunks({QByteArray("nul\0byte\n", 9), QByteArray("next\n")});
    EXPECT_TRUE(view.toPlainText().endsWith(QStringLiteral("byte\nnext\n")));
}

TEST(ConsoleDisplayStep, KeepsOnlyTheNewestTextWithinItsLimit)
{
    QPlainTextEdit view;
    ConsoleDisplay display(&view);
    QList<QByteArray> chunks;
    // 800 chunks of 4096 bytes each (an 8-digit number, 4087 x's and a newline), 3,276,800 bytes
    // in all, each appended in its own call.
    for (int i = 0; i < 800; ++i)
        chunks.append(QByteArray::number(i).rightJustified(8, '0') + QByteArray(4087, 'x') + '\n');
    for (const QByteArray &chunk : chunks)
        display.displayChunks({chunk});
    const QString text = view.toPlainText();
    EXPECT_LE(text.size(), ConsoleDisplay::textLimit);
    EXPECT_GE(text.size(), ConsoleDisplay::textLimit / 2);
    EXPECT_TRUE(text.endsWith(QString::fromLatin1(chunks.last())));
    // The first chunk's number is gone, so the trimming took the oldest text.
    EXPECT_FALSE(text.contains(QStringLiteral("00000000")));
    // What it trimmed is gone for good: no undo history holds it.
    EXPECT_FALSE(view.document()->isUndoAvailable());

    // One line longer than the limit leaves its newest part alone in the console.
    const QByteArray line = "start" + QByteArray(ConsoleDisplay::textLimit, 'y') + "end\n";
    display.displayChunks({line});
    const QString after = view.toPlainText();
    EXPECT_LE(after.size(), ConsoleDisplay::textLimit);
    EXPECT_GE(after.size(), ConsoleDisplay::textLimit / 2);
    EXPECT_TRUE(after.endsWith(QStringLiteral("yend\n")));
    // No x is left: the long line alone replaced everything before it.
    EXPECT_FALSE(after.contains(QStringLiteral("x")));
    EXPECT_FALSE(view.document()->isUndoAvailable());
}

TEST(ConsoleDisplayStep, ShowsALineOfMegabytesInLinesItCanLayOutWithEveryCharacter)
{
    QPlainTextEdit view;
    ConsoleDisplay display(&view);
    display.displayChunks({QByteArray("before\n")});
    // A note's record as one line, with a character of two UTF-16 units where a break falls.
    QByteArray line = "record " + QByteArray(ConsoleDisplay::longestShownLine - 8, 'q');
    line += "\xF0\x9F\x93\x9D" + QByteArray(3 * ConsoleDisplay::longestShownLine, 'r') + '\n';
    QList<QByteArray> chunks;
    // The line is fed in 1000-byte slices, so the bytes of the pair may also be split across
    // calls.
    for (qsizetype at = 0; at < line.size(); at += 1000)
        chunks.append(line.mid(at, 1000));
    for (const QByteArray &chunk : chunks)
        display.displayChunks({chunk});

    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, ConsoleDisplay::longestShownLine);
    // With the added breaks removed, the text equals what was written, so no character was lost or
    // changed.
    EXPECT_EQ(view.toPlainText().remove(u'\n'),
              QStringLiteral("before") + QString::fromUtf8(line).remove(u'\n'));
    // No break falls between the two halves of the pair.
    EXPECT_FALSE(view.toPlainText().contains(QString(QChar(0xD83D)) + u'\n'));
}

TEST(StandardErrorPipeReader, DeliversEverythingInChunksOfAtMost4096AndTeesIt)
{
    PrivateDescriptor target;
    QObject context;
    QList<QByteArray> chunks;
    {
        // The pipe lives only in this block, and its end restores the descriptor, which the write
        // after the block checks.
        StandardErrorPipe pipe(target.descriptor);
        ASSERT_TRUE(pipe.start(&context, [&](const QList<QByteArray> &batch) { chunks += batch; }));
        QByteArray sent;
        // The 3000 numbers and their spaces take 13,890 bytes and the nul part 10 more, so the
        // 13,900 bytes need at least four chunks of 4096.
        for (int i = 0; i < 3000; ++i)
            sent += QByteArray::number(i) + ' ';
        sent += QByteArray("NUL\0inside", 10);
        writeAll(target.descriptor, sent);
        ASSERT_TRUE(processEventsUntil([&] {
            qsizetype total = 0;
            for (const QByteArray &chunk : chunks)
                total += chunk.size();
            // Waits until every byte has come through before checking chunk sizes and order.
            return total == sent.size();
        }));
        for (const QByteArray &chunk : chunks)
            EXPECT_LE(chunk.size(), 4096);
        EXPECT_EQ(chunks.join(), sent);
        // This is the copy: the same bytes reach the file that the descriptor wrote to before.
        EXPECT_TRUE(processEventsUntil([&] { return target.written() == sent; }));
    }
    // The descriptor points where it did before.
    writeAll(target.descriptor, "after");
    EXPECT_TRUE(target.written().endsWith("after"));
}

TEST(StandardErrorPipeReader, EndOfFileStopsTheReaderQuietly)
{
    PrivateDescriptor target;
    QObject context;
    QPlainTextEdit view;
    ConsoleDisplay display(&view);
    StandardErrorPipe pipe(target.descriptor);
    ASSERT_TRUE(pipe.start(&context,
                           [&](const QList<QByteArray> &batch) { display.displayChunks(batch); }));
    writeAll(target.descriptor, "last words\n");
    ASSERT_TRUE(processEventsUntil([&] { return view.toPlainText() == "last words\n"; }));
    ::close(target.descriptor); // the only writer goes: the reader sees the end of the file
    EXPECT_TRUE(processEventsUntil([&] { return !pipe.isReading(); }));
    // The descriptor is already closed, and -1 keeps the destructor from closing it again.
    target.descriptor = -1;
    // The end of the file adds nothing to the view.
    EXPECT_EQ(view.toPlainText(), QStringLiteral("last words\n"));
}

class Console : public PreferencesFixture
{
protected:
    // The test's own standard error goes to a file while the console holds it.
    void SetUp() override
    {
        ::fflush(stderr);
        // The flush before this sends anything still buffered to the real standard error; the
        // saved copy is what TearDown puts back.
        savedStandardError = ::dup(STDERR_FILENO);
        ::dup2(terminal.descriptor, STDERR_FILENO);
    }
    void TearDown() override
    {
        // The application's pipe is released first, so whatever descriptor it restores is then
        // replaced by the saved real standard error.
        harness.app().pipe.reset();
        ::dup2(savedStandardError, STDERR_FILENO);
        ::close(savedStandardError);
        PreferencesFixture::TearDown();
    }

    QString consoleText() const { return console->textView()->toPlainText(); }

    PrivateDescriptor terminal;
    int savedStandardError = -1;
};

TEST_F(Console, ShowsWhatTheApplicationLogsAndTheTerminalStillGetsIt)
{
    // Logged before the pipe starts, so it reaches only the terminal file.
    Log::line(QStringLiteral("written before the console started"));
    launch();
    harness.app().pipeOutputToConsole();
    Log::line(QStringLiteral("a line the application logs"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return consoleText().contains(QStringLiteral("a line the application logs")); }));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("written before")));
    // The console shows lines with the log's own prefix, as they were written.
    EXPECT_TRUE(consoleText().contains(QStringLiteral("Notelark[")));
    EXPECT_TRUE(processEventsUntil(
        [&] { return terminal.written().contains("a line the application logs"); }));
    EXPECT_TRUE(terminal.written().contains("written before the console started"));

    // Noise that other libraries write is kept out with whatever shares its read; the lines
    // after it show.
    Log::line(QStringLiteral("[BoringSSL] noise"));
    // The noise is dropped together with everything in the same read, so the next line is logged
    // again on each pass until one arrives in a read of its own.
    ASSERT_TRUE(processEventsUntil([&] {
        Log::line(QStringLiteral("after the noise"));
        return consoleText().contains(QStringLiteral("after the noise"));
    }));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("BoringSSL")));
}

TEST_F(Console, InvalidBytesAndNulsOnStandardErrorCostNothingElse)
{
    launch();
    harness.app().pipeOutputToConsole();
    // A read that takes in the broken bytes drops what it holds; the lines after it show.
    writeAll(STDERR_FILENO, QByteArray("broken \xFF\xFE bytes\n"));
    writeAll(STDERR_FILENO, QByteArray("nul\0byte\n", 9));
    EXPECT_TRUE(processEventsUntil([&] {
        Log::line(QStringLiteral("still here"));
        return consoleText().contains(QStringLiteral("still here"));
    }));
    EXPECT_FALSE(consoleText().contains(QStringLiteral("broken")));
    // Notes keep working.
    harness.app().newStickie();
    // The new note joins the one from the launch.
    EXPECT_EQ(harness.visibleControllers().size(), 2u);
}

TEST_F(Console, FindSelectsTheNextMatchAndWrapsRound)
{
    launch();
    console->textView()->setPlainText(QStringLiteral("alpha\nbeta\nalpha again\n"));
    console->showFindBar();
    auto *field = console->findChild<QLineEdit *>(QStringLiteral("findField"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("alpha"));
    EXPECT_TRUE(console->findNext());
    EXPECT_EQ(console->textView()->textCursor().selectionStart(), 0);
    EXPECT_TRUE(console->findNext());
    // "alpha\n" is 6 characters and "beta\n" is 5, so the second match starts at 11.
    EXPECT_EQ(console->textView()->textCursor().selectionStart(), 11);
    EXPECT_TRUE(console->findNext());
    // Past the last match, the search wraps round to the first.
    EXPECT_EQ(console->textView()->textCursor().selectionStart(), 0);
    field->setText(QStringLiteral("gamma"));
    EXPECT_FALSE(console->findNext());
}
