#include "NumberedWords.h"
#include "TestEnvironment.h"

#include "note/NoteText.h"
#include "note/NoteTextView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr qsizetype piece = NoteText::pieceLength;

// What the text view gives back for a text shown without pieces: the reference for every
// text, long paragraphs included.
QString shownWhole(const QString &text)
{
    QPlainTextEdit view;
    view.setPlainText(text);
    QString raw = view.document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

} // namespace

// Whatever the text, pieces or not, the note's text comes back as the view would give it whole.
TEST(NoteText, EveryTextComesBackAsItWasShown)
{
    const QString emoji = QStringLiteral("\U0001F5D2");
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"short lines", QStringLiteral("one\ntwo\n\nthree\n")},
        {"exactly one piece", numberedWords(piece)},
        {"one more than a piece", numberedWords(piece + 1)},
        {"no blanks at all", QString(3 * piece + 7, u'x')},
        {"surrogate pairs across every boundary", emoji.repeated(2 * piece)},
        {"long paragraphs between short ones",
         "a\n" + numberedWords(3 * piece) + "\n\nb\n" + numberedWords(piece * 2 + 3) + "\n"},
        {"windows and old mac line ends", numberedWords(piece * 2) + "\r\n" +
                                              numberedWords(piece * 2) + "\r" +
                                              numberedWords(piece + 9)},
        {"non-breaking spaces kept", QString(piece * 2, QChar::Nbsp)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPlainTextEdit view;
        NoteText::setText(view, c.text);
        EXPECT_EQ(NoteText::text(view), shownWhole(c.text));
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            EXPECT_LE(block.text().size(), piece);
            EXPECT_FALSE(block.text().endsWith(emoji.at(0)));
        }
    }
}

namespace {

// Ideographs in an order that does not repeat for twenty thousand characters, no blanks.
QString ideographs(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(char16_t(0x4E00 + (i * 37) % 0x5000));
    return text;
}

// Equal texts; else where they first differ, without printing a megabyte.
::testing::AssertionResult sameText(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << "lengths " << actual.size() << " and " << expected.size() << ", first difference at "
           << at << ": \"" << actual.mid(at - 8, 24).toStdString() << "\" where \""
           << expected.mid(at - 8, 24).toStdString() << "\" was expected";
}

// Half a selection around the middle that reaches over at least one piece break.
int acrossTheMiddle(const QString &text)
{
    return int(std::min<qsizetype>(NoteText::pieceLength + 400, text.size() / 2 - 10));
}

// A real note window showing one long line, driven by keys as the user would.
class LongLineNote
{
public:
    explicit LongLineNote(const QString &text) : note(QStringLiteral("Stickie"))
    {
        note.setText(text);
        note.showWindow();
        view = qobject_cast<NoteTextView *>(note.textView.data());
        QApplication::processEvents();
    }

    QTextDocument &document() const { return *view->document(); }
    // Positions in the note's text; in one line every block break is a piece break.
    int noteOffset(int position) const
    {
        return position - document().findBlock(position).blockNumber();
    }
    int position(int offset) const
    {
        for (QTextBlock block = document().begin(); block.isValid(); block = block.next()) {
            if (offset <= noteOffset(block.position() + block.length() - 1))
                return offset + block.blockNumber();
        }
        return document().characterCount() - 1;
    }
    void select(int fromOffset, int toOffset)
    {
        QTextCursor cursor(&document());
        cursor.setPosition(position(fromOffset));
        cursor.setPosition(position(toOffset), QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
    void placeCursorAt(int documentPosition)
    {
        QTextCursor cursor(&document());
        cursor.setPosition(documentPosition);
        view->setTextCursor(cursor);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view, key, modifiers);
    }
    // The first block of every piece after the first, from the last one back.
    std::vector<int> pieceStartsFromTheEnd() const
    {
        std::vector<int> starts;
        for (QTextBlock block = document().lastBlock(); block.isValid(); block = block.previous()) {
            if (NoteText::continuesParagraph(block))
                starts.push_back(block.position());
        }
        return starts;
    }

    TestEnvironment environment;
    StickieWindowController note;
    NoteTextView *view = nullptr;
};

} // namespace

// Whatever the user does with a long line held as pieces, the note's text is exactly the
// characters typed, and the clipboard exactly the characters selected.
TEST(NoteText, LongLinesStayExactlyAsTyped)
{
    const struct {
        const char *what;
        QString text;
    } texts[] = {
        {"5,000 Latin", numberedWords(5000)},        {"20,000 Latin", numberedWords(20000)},
        {"1,000,000 Latin", numberedWords(1000000)}, {"5,000 CJK", ideographs(5000)},
        {"20,000 CJK", ideographs(20000)},           {"1,000,000 CJK", ideographs(1000000)},
    };
    using Action = std::function<void(LongLineNote &, const QString &original)>;
    const struct {
        const char *what;
        Action act;
    } actions[] = {
        {"cut and paste in place",
         [](LongLineNote &n, const QString &original) {
             n.key(Qt::Key_A, Qt::ControlModifier);
             n.key(Qt::Key_X, Qt::ControlModifier);
             EXPECT_TRUE(sameText(QApplication::clipboard()->text(), original));
             EXPECT_EQ(n.note.getText(), QString());
             n.key(Qt::Key_V, Qt::ControlModifier);
             EXPECT_TRUE(sameText(n.note.getText(), original));
         }},
        {"select all, delete, undo, redo, undo",
         [](LongLineNote &n, const QString &original) {
             n.key(Qt::Key_A, Qt::ControlModifier);
             n.key(Qt::Key_Delete);
             n.key(Qt::Key_Z, Qt::ControlModifier);
             EXPECT_TRUE(sameText(n.note.getText(), original));
             n.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_EQ(n.note.getText(), QString());
             n.key(Qt::Key_Z, Qt::ControlModifier);
             EXPECT_TRUE(sameText(n.note.getText(), original));
         }},
        {"typing over the middle, undo, redo",
         [](LongLineNote &n, const QString &original) {
             const int middle = int(original.size() / 2);
             const int span = acrossTheMiddle(original);
             n.select(middle - span, middle + span);
             n.key(Qt::Key_Q);
             const QString typed =
                 original.left(middle - span) + u'q' + original.mid(middle + span);
             EXPECT_TRUE(sameText(n.note.getText(), typed));
             n.key(Qt::Key_Z, Qt::ControlModifier);
             EXPECT_TRUE(sameText(n.note.getText(), original));
             n.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_TRUE(sameText(n.note.getText(), typed));
         }},
        {"copy across the middle",
         [](LongLineNote &n, const QString &original) {
             const int middle = int(original.size() / 2);
             const int span = acrossTheMiddle(original);
             n.select(middle - span, middle + span);
             n.key(Qt::Key_C, Qt::ControlModifier);
             EXPECT_TRUE(sameText(QApplication::clipboard()->text(),
                                  original.mid(middle - span, 2 * span)));
             EXPECT_TRUE(sameText(n.note.getText(), original));
         }},
        {"a line break typed in a piece, then undone",
         [](LongLineNote &n, const QString &original) {
             const int at = int(original.size()) - 10;
             n.select(at, at);
             n.key(Qt::Key_Return);
             EXPECT_TRUE(sameText(n.note.getText(), original.left(at) + u'\n' + original.mid(at)));
             n.key(Qt::Key_Z, Qt::ControlModifier);
             EXPECT_TRUE(sameText(n.note.getText(), original));
         }},
        {"line breaks put in by other code, undone and redone",
         [](LongLineNote &n, const QString &original) {
             const int at = int(original.size()) - 10;
             n.select(at, at);
             n.view->insertPlainText(QStringLiteral("a\nb"));
             QTextCursor cursor = n.view->textCursor();
             cursor.insertBlock();
             const QString broken = original.left(at) + "a\nb\n" + original.mid(at);
             EXPECT_TRUE(sameText(n.note.getText(), broken));
             n.view->undo();
             n.view->undo();
             EXPECT_TRUE(sameText(n.note.getText(), original));
             n.view->redo();
             n.view->redo();
             EXPECT_TRUE(sameText(n.note.getText(), broken));
         }},
        {"keys at every place a piece begins",
         [](LongLineNote &n, const QString &original) {
             QString expected = original;
             for (const int start : n.pieceStartsFromTheEnd()) {
                 const int offset = n.noteOffset(start);
                 n.placeCursorAt(start);
                 n.key(Qt::Key_X);
                 n.key(Qt::Key_Backspace);
                 // Each key removes a character of the note, on either side of the break.
                 n.key(Qt::Key_Backspace);
                 n.placeCursorAt(n.view->textCursor().position() - 1);
                 n.key(Qt::Key_Delete);
                 expected.remove(offset - 1, 2);
             }
             EXPECT_TRUE(sameText(n.note.getText(), expected));
         }},
        {"word keys on either side of a piece break",
         [](LongLineNote &n, const QString &original) {
             const int start = n.pieceStartsFromTheEnd().back();
             const int offset = n.noteOffset(start);
             n.placeCursorAt(start);
             n.key(Qt::Key_Backspace, Qt::ControlModifier);
             const QString before = n.note.getText();
             EXPECT_TRUE(
                 before.size() < original.size() && before.endsWith(original.mid(offset)) &&
                 original.startsWith(before.left(before.size() - (original.size() - offset))))
                 << "only what stood before the break goes";
             n.placeCursorAt(n.view->textCursor().position() - 1);
             n.key(Qt::Key_Delete, Qt::ControlModifier);
             const QString after = n.note.getText();
             const qsizetype kept = before.size() - (original.size() - offset);
             EXPECT_TRUE(after.size() < before.size() && after.startsWith(before.left(kept)) &&
                         before.endsWith(after.mid(kept)))
                 << "only what stood after the break goes";
         }},
        {"a drag of the middle to the start, undone",
         [](LongLineNote &n, const QString &original) {
             const int middle = int(original.size() / 2);
             const int span = acrossTheMiddle(original);
             n.select(middle - span, middle + span);
             // What the drag carries, and what a move does with it: the selection goes, and
             // the drop puts it in where it lands.
             std::unique_ptr<QMimeData> dragged(n.view->createMimeDataFromSelection());
             n.view->textCursor().removeSelectedText();
             n.view->verticalScrollBar()->setValue(0);
             QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(n.view->viewport(), &enter);
             QDropEvent drop(QPointF(1, 1), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                             Qt::NoModifier);
             QApplication::sendEvent(n.view->viewport(), &drop);
             EXPECT_TRUE(sameText(n.note.getText(), original.mid(middle - span, 2 * span) +
                                                        original.left(middle - span) +
                                                        original.mid(middle + span)));
             n.key(Qt::Key_Z, Qt::ControlModifier);
             n.key(Qt::Key_Z, Qt::ControlModifier);
             EXPECT_TRUE(sameText(n.note.getText(), original));
         }},
    };
    for (const auto &text : texts) {
        for (const auto &action : actions) {
            SCOPED_TRACE(std::string(text.what) + ", " + action.what);
            LongLineNote note(text.text);
            ASSERT_FALSE(note.pieceStartsFromTheEnd().empty());
            action.act(note, text.text);
        }
    }
}
