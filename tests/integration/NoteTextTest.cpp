#include "NumberedWords.h"
#include "TestEnvironment.h"

#include "note/NoteText.h"
#include "note/NoteTextView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "note/WritingAids.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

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

namespace {

// A long line in a note of a fixed width, its first rows in sight.
class ShownLongLine : public LongLineNote
{
public:
    explicit ShownLongLine(const QString &text) : LongLineNote(text)
    {
        note.window()->resize(260, 300);
        QApplication::processEvents();
        view->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
    }

    const QTextBlock firstPiece() const
    {
        for (QTextBlock block = document().begin(); block.isValid(); block = block.next()) {
            if (NoteText::continuesParagraph(block))
                return block;
        }
        return {};
    }
    // Puts the row where the first piece goes on in the middle of the view, and gives its top.
    int showFirstSharedRow()
    {
        placeCursorAt(0);
        placeCursorAt(firstPiece().position());
        QApplication::processEvents();
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep() / 2);
        QApplication::processEvents();
        return view->cursorRect().top();
    }
    QRect caretAt(int position) const
    {
        QTextCursor cursor(&document());
        cursor.setPosition(position);
        return view->cursorRect(cursor);
    }
    void press(QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
};

// Where each row the view shows begins, in the note's text, and the left edge of each piece's
// first character; rows found by where the lines are drawn, not by the blocks.
struct ShownRows {
    std::vector<int> starts;
    std::vector<std::pair<int, qreal>> pieceStarts;
};

ShownRows shownRows(const LongLineNote &n)
{
    ShownRows rows;
    QAbstractTextDocumentLayout *layout = n.document().documentLayout();
    qreal top = 0;
    qreal lastRowTop = -1e9;
    for (QTextBlock block = n.document().begin(); block.isValid(); block = block.next()) {
        const qreal height = layout->blockBoundingRect(block).height();
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int start = n.noteOffset(block.position() + line.textStart());
            const qreal rowTop = top + line.y() + line.ascent();
            if (std::abs(rowTop - lastRowTop) > 0.5)
                rows.starts.push_back(start);
            lastRowTop = rowTop;
            if (i == 0 && NoteText::continuesParagraph(block))
                rows.pieceStarts.emplace_back(start, line.x());
        }
        top += height;
    }
    return rows;
}

// The same rows of the text laid out as one paragraph at the view's width.
ShownRows oneParagraphRows(const LongLineNote &n, const QString &text, const ShownRows &shown)
{
    ShownRows rows;
    const qreal margin = n.document().documentMargin();
    QTextLayout whole(text, n.document().defaultFont());
    whole.setTextOption(n.document().defaultTextOption());
    whole.beginLayout();
    for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(n.view->viewport()->width() - 2 * margin);
        line.setPosition(QPointF(margin, 0));
        rows.starts.push_back(line.textStart());
    }
    whole.endLayout();
    for (const auto &[start, x] : shown.pieceStarts) {
        const QTextLine line = whole.lineForTextPosition(start);
        rows.pieceStarts.emplace_back(start,
                                      line.textStart() == start ? margin : line.cursorToX(start));
    }
    return rows;
}

::testing::AssertionResult sameRows(const LongLineNote &n, const QString &text)
{
    const ShownRows shown = shownRows(n);
    const ShownRows expected = oneParagraphRows(n, text, shown);
    if (shown.starts != expected.starts) {
        std::size_t at = 0;
        while (at < shown.starts.size() && at < expected.starts.size() &&
               shown.starts[at] == expected.starts[at])
            ++at;
        return ::testing::AssertionFailure()
               << shown.starts.size() << " rows shown, " << expected.starts.size()
               << " expected; row " << at << " starts at "
               << (at < shown.starts.size() ? shown.starts[at] : -1) << " where "
               << (at < expected.starts.size() ? expected.starts[at] : -1) << " was expected";
    }
    for (std::size_t i = 0; i < shown.pieceStarts.size(); ++i) {
        if (std::abs(shown.pieceStarts[i].second - expected.pieceStarts[i].second) > 0.5)
            return ::testing::AssertionFailure()
                   << "the piece at " << shown.pieceStarts[i].first << " starts at x "
                   << shown.pieceStarts[i].second << " where " << expected.pieceStarts[i].second
                   << " was expected";
    }
    return ::testing::AssertionSuccess();
}

struct LongText {
    const char *what;
    QString text;
};

const std::vector<LongText> &longTexts()
{
    static const std::vector<LongText> texts = {
        {"Latin words", numberedWords(20000)},
        {"CJK", ideographs(20000)},
        {"no blanks", QString(3 * piece + 7, u'x')},
        {"a short last piece", numberedWords(piece + 40)},
    };
    return texts;
}

} // namespace

// A long line is shown as the one paragraph it is: the rows are those of the whole text wrapped
// at the note's width, with no row ending where a piece does, before and after typing there.
TEST(NoteText, LongLineIsShownAsOneParagraph)
{
    for (const LongText &c : longTexts()) {
        SCOPED_TRACE(c.what);
        ShownLongLine n(c.text);
        EXPECT_TRUE(sameRows(n, c.text));

        const int start = n.firstPiece().position();
        const int offset = n.noteOffset(start);
        n.placeCursorAt(start);
        QTest::keyClicks(n.view, QStringLiteral("ab c"));
        QString typed = c.text;
        typed.insert(offset, QStringLiteral("ab c"));
        ASSERT_TRUE(sameText(n.note.getText(), typed));
        EXPECT_TRUE(sameRows(n, typed)) << "after typing where a piece begins";
        n.placeCursorAt(start);
        n.key(Qt::Key_Backspace);
        n.key(Qt::Key_Backspace);
        typed.remove(offset - 2, 2);
        ASSERT_TRUE(sameText(n.note.getText(), typed));
        EXPECT_TRUE(sameRows(n, typed)) << "after deleting before a piece";

        for (const int width : {150, 213, 333, 420}) {
            n.note.window()->resize(width, 300);
            QApplication::processEvents();
            EXPECT_TRUE(sameRows(n, typed)) << "in a note " << width << " wide";
        }
    }
}

// The view scrolls through a long line and to its end as through any paragraph: a shared row is
// one step of the scroll bar per piece that goes on along it, and never a step back.
TEST(NoteText, LongLineScrollsRowByRow)
{
    for (const LongText &c : longTexts()) {
        SCOPED_TRACE(c.what);
        ShownLongLine n(c.text);
        n.key(Qt::Key_End, Qt::ControlModifier);
        const QRect end = n.view->cursorRect();
        EXPECT_TRUE(end.top() >= 0 && end.bottom() <= n.view->viewport()->height())
            << "the end of the text in sight";

        QScrollBar *bar = n.view->verticalScrollBar();
        const auto topOffset = [&n] {
            return n.noteOffset(n.view->cursorForPosition(QPoint(5, 5)).position());
        };
        bar->setValue(0);
        int top = topOffset();
        int stalls = 0;
        for (int value = 1; value <= bar->maximum(); ++value) {
            bar->setValue(value);
            const int next = topOffset();
            ASSERT_GE(next, top) << "at step " << value;
            stalls += next == top ? 1 : 0;
            top = next;
        }
        EXPECT_LE(stalls, int(n.pieceStartsFromTheEnd().size()));
        EXPECT_LE(n.caretAt(n.document().characterCount() - 1).bottom(),
                  n.view->viewport()->height())
            << "the last row in sight at the end of the scroll bar";

        // A place on a shared row above the view, as Find goes to it, comes into sight.
        n.placeCursorAt(n.firstPiece().position() + 1);
        const QRect found = n.view->cursorRect();
        EXPECT_TRUE(found.top() >= 0 && found.bottom() <= n.view->viewport()->height());
    }
}

// Clicks, drags and the cursor keys follow the rows shown where two pieces share one.
TEST(NoteText, SharedRowsAreReachedAsShown)
{
    for (const LongText &c : longTexts()) {
        SCOPED_TRACE(c.what);
        ShownLongLine n(c.text);
        const QTextBlock piece = n.firstPiece();
        const int rowTop = n.showFirstSharedRow();
        ASSERT_TRUE(n.caretAt(piece.position()).left() > n.caretAt(piece.position() - 2).left())
            << "the piece goes on along the row before it";
        ASSERT_EQ(n.caretAt(piece.position() - 2).top(), rowTop);

        // A click just right of the third character of the piece's part of the row.
        const int target = piece.position() + 2;
        const QRect caret = n.caretAt(target);
        const QPoint onTarget(caret.left() + 1, caret.center().y());
        n.placeCursorAt(piece.position() - 3);
        QTest::mouseClick(n.view->viewport(), Qt::LeftButton, Qt::NoModifier, onTarget);
        EXPECT_EQ(n.view->textCursor().position(), target);

        // A drag from the row's first half into its second.
        const int from = piece.position() - 3;
        const QRect fromCaret = n.caretAt(from);
        n.press(QEvent::MouseButtonPress, QPoint(fromCaret.left() + 1, fromCaret.center().y()));
        n.press(QEvent::MouseMove, onTarget);
        n.press(QEvent::MouseButtonRelease, onTarget, Qt::NoButton);
        EXPECT_EQ(n.view->textCursor().selectionStart(), from);
        EXPECT_EQ(n.view->textCursor().selectionEnd(), target);

        // Text dropped there goes in where it is let go.
        QMimeData dropped;
        dropped.setText(QStringLiteral("dropped "));
        QDragEnterEvent enter(onTarget, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(n.view->viewport(), &enter);
        QDropEvent drop(onTarget, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(n.view->viewport(), &drop);
        QString withDrop = c.text;
        withDrop.insert(n.noteOffset(target), dropped.text());
        EXPECT_TRUE(sameText(n.note.getText(), withDrop));
        n.key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(sameText(n.note.getText(), c.text));

        // Up and Down go one row at a time, through the shared row and back.
        n.placeCursorAt(target);
        const int top = n.view->cursorRect().top();
        n.key(Qt::Key_Up);
        EXPECT_LT(n.view->cursorRect().top(), top);
        n.key(Qt::Key_Down);
        EXPECT_EQ(n.view->cursorRect().top(), top);
        EXPECT_EQ(n.view->textCursor().position(), target) << "back where it began";
        if (piece.layout()->lineCount() > 1) {
            n.key(Qt::Key_Down);
            EXPECT_GT(n.view->cursorRect().top(), top);
            n.key(Qt::Key_Up);
            EXPECT_EQ(n.view->textCursor().position(), target) << "back where it began";
        }
        n.key(Qt::Key_Up, Qt::ShiftModifier);
        EXPECT_LT(n.view->cursorRect().top(), top);
        EXPECT_EQ(n.view->textCursor().anchor(), target) << "Shift+Up selects";

        // Home and End go to the ends of the row, whichever piece they start in.
        n.placeCursorAt(target);
        n.key(Qt::Key_Home);
        EXPECT_EQ(n.view->cursorRect().top(), rowTop);
        EXPECT_EQ(n.view->cursorRect().left(), n.caretAt(0).left());
        n.placeCursorAt(from);
        n.key(Qt::Key_End);
        // As in any wrapped paragraph: before the blank that ends the row, else at the row's end.
        const std::vector<int> &starts = shownRows(n).starts;
        const auto next = std::upper_bound(starts.begin(), starts.end(), n.noteOffset(from));
        const int rowEnd = next == starts.end() ? int(c.text.size()) : *next;
        EXPECT_EQ(n.noteOffset(n.view->textCursor().position()),
                  rowEnd - (next != starts.end() && c.text.at(rowEnd - 1).isSpace() ? 1 : 0));

        // Left and Right cross the break in one step each.
        n.placeCursorAt(piece.position());
        n.key(Qt::Key_Left);
        EXPECT_EQ(n.view->textCursor().position(), piece.position() - 2);
        n.key(Qt::Key_Right);
        n.key(Qt::Key_Right);
        EXPECT_EQ(n.view->textCursor().position(), piece.position() + 1);

        // A double click selects the word under it, as in the line shown whole, and a third
        // click the whole line.
        n.showFirstSharedRow();
        const QRect onWord = n.caretAt(target);
        const QPoint clicked(onWord.left() + 1, onWord.center().y());
        QTest::mouseDClick(n.view->viewport(), Qt::LeftButton, Qt::NoModifier, clicked);
        QPlainTextEdit whole(c.text);
        QTextCursor word(whole.document());
        word.setPosition(n.noteOffset(target));
        word.select(QTextCursor::WordUnderCursor);
        EXPECT_EQ(n.noteOffset(n.view->textCursor().selectionStart()), word.selectionStart());
        EXPECT_EQ(n.noteOffset(n.view->textCursor().selectionEnd()), word.selectionEnd());
        if (word.selectionEnd() - word.selectionStart() == c.text.size())
            continue;
        QTest::mousePress(n.view->viewport(), Qt::LeftButton, Qt::NoModifier, clicked);
        QTest::mouseRelease(n.view->viewport(), Qt::LeftButton, Qt::NoModifier, clicked);
        const std::unique_ptr<QMimeData> line(n.view->createMimeDataFromSelection());
        EXPECT_TRUE(sameText(line->text(), c.text));
    }
}

// A piece of a long line starts no line of the note: list markers, checkboxes and headings
// written where a piece begins are shown as the plain characters they are there.
TEST(NoteText, PieceStartsNoFormattedLine)
{
    for (const char *opening : {"# heading", "- [ ] task", "1. item", "- item"}) {
        SCOPED_TRACE(opening);
        const QString line = QString::fromUtf8(opening) + ' ' + numberedWords(600);
        const auto formatsOf = [](const QTextBlock &block) { return block.layout()->formats(); };

        ShownLongLine onItsOwn(line);
        ASSERT_FALSE(formatsOf(onItsOwn.document().begin()).isEmpty())
            << "formatted where it starts a line";

        ShownLongLine n(QString(piece - 1, u'x') + ' ' + line);
        const QTextBlock block = n.firstPiece();
        ASSERT_TRUE(block.text().startsWith(QString::fromUtf8(opening)));
        n.showFirstSharedRow();
        EXPECT_TRUE(formatsOf(block).isEmpty());
    }
    // What marks a whole line marks all of a long one, from when it is written.
    for (const char *opening : {"# heading", "- [x] done"}) {
        SCOPED_TRACE(opening);
        ShownLongLine n(numberedWords(2 * piece));
        const QTextBlock block = n.firstPiece();
        const auto markedWhole = [&block] {
            const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
            return std::any_of(formats.begin(), formats.end(), [&block](const auto &range) {
                return range.start == 0 && range.length == block.text().size();
            });
        };
        n.showFirstSharedRow();
        EXPECT_FALSE(markedWhole());
        n.placeCursorAt(0);
        QTest::keyClicks(n.view, QString::fromUtf8(opening) + ' ');
        n.showFirstSharedRow();
        EXPECT_TRUE(markedWhole());
    }
}

// A link on a row that a piece goes on along is under the pointer where it is shown.
TEST(NoteText, LinkOnASharedRowIsUnderThePointer)
{
    ShownLongLine n(QString(piece - 1, u'x') + " https://example.org/a " + numberedWords(300));
    const QTextBlock block = n.firstPiece();
    ASSERT_TRUE(block.text().startsWith(QStringLiteral("https:")));
    n.showFirstSharedRow();
    const QRect caret = n.caretAt(block.position() + 3);
    const QPoint onLink(caret.left() + 1, caret.center().y());
    QMouseEvent move(QEvent::MouseMove, onLink, n.view->viewport()->mapToGlobal(onLink),
                     Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(n.view->viewport(), &move);
    EXPECT_EQ(n.view->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// A link that a piece break runs through is one link: shown as one on both sides of the break,
// and copied whole from either.
TEST(NoteText, ALinkABreakRunsThroughIsOneLink)
{
    const QString url = QStringLiteral("https://example.org/") + QString(780, u'a');
    ShownLongLine n(numberedWords(3500) + u' ' + url + u' ' + numberedWords(300));
    const QTextBlock block = n.firstPiece();
    ASSERT_TRUE(block.previous().text().endsWith(u'a') && block.text().startsWith(u'a'));
    n.showFirstSharedRow();
    n.view->viewport()->repaint();
    const auto isLink = [](const QTextBlock &shown, qsizetype column) {
        const QList<QTextLayout::FormatRange> formats = shown.layout()->formats();
        return std::any_of(formats.begin(), formats.end(), [column](const auto &range) {
            return column >= range.start && column < range.start + range.length &&
                   range.format.fontUnderline();
        });
    };
    EXPECT_TRUE(isLink(block.previous(), block.previous().length() - 2));
    EXPECT_TRUE(isLink(block, 0));
    EXPECT_FALSE(isLink(block, block.text().indexOf(u' ')));

    const QRect caret = n.caretAt(block.position() + 3);
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    n.note.window()->writingAids()->addContextMenuActions(
        menu, QPoint(caret.left() + 1, caret.center().y()));
    ASSERT_GE(menu.actions().size(), 2);
    ASSERT_EQ(menu.actions().at(1)->text(), "Copy Link");
    menu.actions().at(1)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), url);
}
