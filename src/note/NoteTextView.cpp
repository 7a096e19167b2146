#include "NoteTextView.h"

#include "NoteText.h"
#include "ShapedTextLayout.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <iterator>

namespace {

// The position before the piece breaks that end right at this one: where the character
// before it in the note is.
int beforePieceBreaks(const QTextDocument &document, int position)
{
    QTextBlock block = document.findBlock(position);
    while (position == block.position() && NoteText::continuesParagraph(block)) {
        block = block.previous();
        position = block.position() + block.length() - 1;
    }
    return position;
}

// The position past the piece breaks that begin right at this one: where the character after
// it in the note is.
int pastPieceBreaks(const QTextDocument &document, int position)
{
    QTextBlock block = document.findBlock(position);
    while (position == block.position() + block.length() - 1 && block.next().isValid() &&
           NoteText::continuesParagraph(block.next())) {
        block = block.next();
        position = block.position();
    }
    return position;
}

// Whether the two positions are the two sides of a piece break, one place on screen.
bool acrossPieceBreak(const QTextDocument &document, int from, int to)
{
    const int before = std::min(from, to);
    if (std::max(from, to) != before + 1)
        return false;
    const QTextBlock block = document.findBlock(before);
    return before == block.position() + block.length() - 1 &&
           NoteText::continuesParagraph(block.next());
}

// The block's lines, laid out first where they are not yet.
const QTextLayout &linesOf(const QTextBlock &block)
{
    block.document()->documentLayout()->blockBoundingRect(block);
    return *block.layout();
}

QTextLine lineAt(const QTextCursor &cursor)
{
    return linesOf(cursor.block()).lineForTextPosition(cursor.positionInBlock());
}

QTextLine lastLine(const QTextBlock &block)
{
    const QTextLayout &layout = linesOf(block);
    return layout.lineAt(std::max(layout.lineCount() - 1, 0));
}

// Whether the block takes part in a row shared by pieces.
bool nearSharedRow(const QTextBlock &block)
{
    return ShapedTextLayout::sharesRow(block) || ShapedTextLayout::sharesRow(block.next());
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// Whether the piece goes on with a word that the block before it ends in.
bool joinsWord(const QTextBlock &block)
{
    if (!NoteText::continuesParagraph(block) || block.length() < 2)
        return false;
    const QTextBlock previous = block.previous();
    const QString before = previous.text();
    return !before.isEmpty() && isWordCharacter(before.back()) &&
           isWordCharacter(block.text().front());
}

bool isBackspace(const QKeyEvent *event)
{
    // As the text view itself tells it.
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

} // namespace

NoteTextView::NoteTextView(QWidget *parent) : QPlainTextEdit(parent)
{
    // Qt has brought the cursor into sight, as it sees it, by the time it tells of the move.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &NoteTextView::revealSharedRow);
}

QMimeData *NoteTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(NoteText::text(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void NoteTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertText(source->text());
}

void NoteTextView::insertText(const QString &text)
{
    QTextCursor cursor = textCursor();
    if (!m_dropTarget.isNull())
        cursor.setPosition(m_dropTarget.position());
    NoteText::insert(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
    revealSharedRow();
}

// Qt drops where it finds the block under the point by height alone: on a shared row past the
// first piece's text, that piece's end. What is dropped goes where it was let go.
void NoteTextView::dropEvent(QDropEvent *event)
{
    if (const std::optional<int> at = positionInSharedRow(event->position().toPoint())) {
        m_dropTarget = QTextCursor(document());
        m_dropTarget.setPosition(*at);
    }
    QPlainTextEdit::dropEvent(event);
    m_dropTarget = QTextCursor();
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    if ((!isReadOnly() && editAcrossPieceBreak(event)) || moveAlongRows(event)) {
        event->accept();
        return;
    }
    const QTextCursor before = textCursor();
    QPlainTextEdit::keyPressEvent(event);
    stepPastPieceBreak(event, before);
    revealSharedRow();
}

// A shared row is drawn by two blocks, and Qt draws only the blocks that meet the rect to paint:
// a repaint of part of the row (the cursor blinking) must reach both.
void NoteTextView::paintEvent(QPaintEvent *event)
{
    const int row = 2 * QFontMetrics(document()->defaultFont()).lineSpacing();
    QPaintEvent grown(event->rect().adjusted(0, -row, 0, row));
    QPlainTextEdit::paintEvent(&grown);
}

// Qt finds the block under a point by height alone, which gives a shared row to its first block:
// a click past that block's text lands at its end. Qt does the rest of what a click does, then
// the cursor goes where the click was.
void NoteTextView::mousePressEvent(QMouseEvent *event)
{
    const QTextCursor before = textCursor();
    QPlainTextEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    placeCursorInSharedRow(event->position().toPoint(), false);
    if (!(event->modifiers() & Qt::ShiftModifier))
        selectWholeParagraph(before);
}

// A third click selects the paragraph Qt takes the block to be: a piece of a long line is all
// of it that gets selected, unless the selection reaches over the pieces around it.
void NoteTextView::selectWholeParagraph(const QTextCursor &before)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(cursor.selectionStart());
    // Qt takes the line break after the block with it.
    const int blockEnd = block.position() + block.length() - 1;
    const bool selectsBlock =
        cursor.selectionStart() == block.position() &&
        (cursor.selectionEnd() == blockEnd || cursor.selectionEnd() == blockEnd + 1);
    const bool unchanged =
        cursor.position() == before.position() && cursor.anchor() == before.anchor();
    if (!cursor.hasSelection() || !selectsBlock || unchanged ||
        (!NoteText::continuesParagraph(block) && !NoteText::continuesParagraph(block.next())))
        return;
    const QTextBlock last = NoteText::paragraphEnd(block);
    const bool lineBreakToo = cursor.selectionEnd() == blockEnd + 1 && last.next().isValid();
    cursor.setPosition(NoteText::paragraphStart(block).position());
    cursor.setPosition(last.position() + last.length() - (lineBreakToo ? 0 : 1),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// A word that a piece break runs through (ideographs, a long key) is one word.
void NoteTextView::selectWholeWord()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start);
         start == block.position() && joinsWord(block); block = block.previous()) {
        QTextCursor word(block.previous());
        word.movePosition(QTextCursor::EndOfBlock);
        word.movePosition(QTextCursor::StartOfWord);
        start = word.position();
    }
    for (QTextBlock block = document()->findBlock(end);
         end == block.position() + block.length() - 1 && joinsWord(block.next());
         block = block.next()) {
        QTextCursor word(block.next());
        word.movePosition(QTextCursor::EndOfWord);
        end = word.position();
    }
    if (start == cursor.selectionStart() && end == cursor.selectionEnd())
        return;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // As a double click does, the view stays where it is, however far the word reaches.
    const int scrolled = verticalScrollBar()->value();
    setTextCursor(cursor);
    verticalScrollBar()->setValue(scrolled);
}

void NoteTextView::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton)
        placeCursorInSharedRow(event->position().toPoint(), false);
}

void NoteTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    placeCursorInSharedRow(event->position().toPoint(), true);
    selectWholeWord();
}

void NoteTextView::placeCursorInSharedRow(QPoint point, bool selectWord)
{
    const std::optional<int> at = positionInSharedRow(point);
    QTextCursor cursor = textCursor();
    // Where Qt left the cursor elsewhere than the click (a press in the selection, which may
    // begin a drag), it stays; a double click selects a word around it.
    if (!at || (!selectWord && cursor.position() != cursorForPosition(point).position()))
        return;
    if (selectWord) {
        cursor.setPosition(*at);
        cursor.select(QTextCursor::WordUnderCursor);
    } else {
        cursor.setPosition(*at, cursor.hasSelection() || cursor.anchor() != cursor.position()
                                    ? QTextCursor::KeepAnchor
                                    : QTextCursor::MoveAnchor);
    }
    setTextCursor(cursor);
}

std::optional<int> NoteTextView::positionInSharedRow(QPoint point) const
{
    const QTextCursor hit = cursorForPosition(point);
    const QTextBlock block = hit.block();
    if (!ShapedTextLayout::sharesRow(block.next()))
        return std::nullopt;
    const QTextLine line = lineAt(hit);
    const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
    if (line.lineNumber() != block.layout()->lineCount() - 1 ||
        point.y() < shape.top() + line.y() || point.y() >= shape.top() + line.y() + line.height())
        return std::nullopt;
    std::optional<int> found;
    for (QTextBlock next = block.next(); ShapedTextLayout::sharesRow(next); next = next.next()) {
        const QPointF origin = blockBoundingGeometry(next).translated(contentOffset()).topLeft();
        const QTextLine first = next.layout()->lineAt(0);
        if (point.x() - origin.x() < first.x())
            break;
        found = next.position() + first.xToCursor(point.x() - origin.x());
        if (next.layout()->lineCount() > 1)
            break;
    }
    return found;
}

// Up, Down, Home and End work on the lines of one block; on a row shared by pieces they go by
// the rows shown.
bool NoteTextView::moveAlongRows(QKeyEvent *event)
{
    const bool select = event->matches(QKeySequence::SelectPreviousLine) ||
                        event->matches(QKeySequence::SelectNextLine) ||
                        event->matches(QKeySequence::SelectStartOfLine) ||
                        event->matches(QKeySequence::SelectEndOfLine);
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    bool moved = false;
    if (event->matches(QKeySequence::MoveToPreviousLine) ||
        event->matches(QKeySequence::SelectPreviousLine))
        moved = moveToOtherRow(-1, mode);
    else if (event->matches(QKeySequence::MoveToNextLine) ||
             event->matches(QKeySequence::SelectNextLine))
        moved = moveToOtherRow(1, mode);
    else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::SelectStartOfLine))
        moved = moveToRowEdge(false, mode);
    else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::SelectEndOfLine))
        moved = moveToRowEdge(true, mode);
    if (moved)
        revealSharedRow();
    return moved;
}

bool NoteTextView::moveToOtherRow(int direction, QTextCursor::MoveMode mode)
{
    QTextCursor cursor = textCursor();
    if (!nearSharedRow(cursor.block()))
        return false;
    const QRect caret = cursorRect(cursor);
    const int horizontal = int(contentOffset().x());
    const int goal =
        cursor.verticalMovementX() >= 0 ? cursor.verticalMovementX() + horizontal : caret.left();
    const QPoint target(goal, direction < 0 ? caret.top() - 1 : caret.bottom() + 1);
    const int position = positionInSharedRow(target).value_or(cursorForPosition(target).position());
    QTextCursor moved = cursor;
    moved.setPosition(position);
    // Above the first row or below the last: Qt's own move, to the start or the end.
    if (cursorRect(moved).top() == caret.top())
        return false;
    cursor.setPosition(position, mode);
    cursor.setVerticalMovementX(goal - horizontal);
    setTextCursor(cursor);
    return true;
}

bool NoteTextView::moveToRowEdge(bool end, QTextCursor::MoveMode mode)
{
    QTextCursor cursor = textCursor();
    QTextBlock block = cursor.block();
    QTextLine line = lineAt(cursor);
    if (!line.isValid())
        return false;
    int position = 0;
    if (!end) {
        if (line.lineNumber() != 0 || !ShapedTextLayout::sharesRow(block))
            return false;
        while (line.lineNumber() == 0 && ShapedTextLayout::sharesRow(block)) {
            block = block.previous();
            line = lastLine(block);
        }
        position = block.position() + line.textStart();
    } else {
        if (line.lineNumber() != block.layout()->lineCount() - 1 ||
            !ShapedTextLayout::sharesRow(block.next()))
            return false;
        block = block.next();
        while (block.layout()->lineCount() == 1 && ShapedTextLayout::sharesRow(block.next()))
            block = block.next();
        QTextCursor edge(block);
        edge.movePosition(QTextCursor::EndOfLine);
        position = edge.position();
    }
    cursor.setPosition(position, mode);
    setTextCursor(cursor);
    return true;
}

// The two sides of a piece break are one place on screen: a key that moves the cursor from one
// to the other moves it once more, so that it does something visible.
void NoteTextView::stepPastPieceBreak(QKeyEvent *event, const QTextCursor &before)
{
    static const QKeySequence::StandardKey steps[] = {
        QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
        QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
    };
    const bool step = std::any_of(std::begin(steps), std::end(steps),
                                  [event](auto key) { return event->matches(key); });
    if (step && acrossPieceBreak(*document(), before.position(), textCursor().position()))
        QPlainTextEdit::keyPressEvent(event);
}

// Qt scrolls a piece's first line into sight by its block, whose top is below that line: the view
// goes on scrolling a row at a time until the cursor's row is in sight.
void NoteTextView::revealSharedRow()
{
    const QTextCursor cursor = textCursor();
    if (!ShapedTextLayout::sharesRow(cursor.block()) || lineAt(cursor).lineNumber() != 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    for (int tries = 0; tries < 4; ++tries) {
        const QRect caret = cursorRect(cursor);
        if (caret.top() < 0 && bar->value() > bar->minimum())
            bar->setValue(bar->value() - 1);
        else if (caret.bottom() > viewport()->height() && bar->value() < bar->maximum())
            bar->setValue(bar->value() + 1);
        else
            return;
    }
}

bool NoteTextView::editAcrossPieceBreak(QKeyEvent *event)
{
    // Typing is most keys, and never one of these.
    if (event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete)
        return false;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const int position = cursor.position();
    const bool backward = isBackspace(event) || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward =
        event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
    if (!backward && !forward)
        return false;
    const int beyond = backward ? beforePieceBreaks(*document(), position)
                                : pastPieceBreaks(*document(), position);
    if (beyond == position)
        return false;
    // The view's own cursor stays where it is, which is where the removed text was.
    QTextCursor edit(document());
    edit.setPosition(beyond);
    if (isBackspace(event))
        edit.deletePreviousChar();
    else if (event->matches(QKeySequence::Delete))
        edit.deleteChar();
    else {
        edit.movePosition(backward ? QTextCursor::PreviousWord : QTextCursor::NextWord,
                          QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }
    ensureCursorVisible();
    return true;
}
