#include "NoteTextView.h"

#include "NoteText.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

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

bool isBackspace(const QKeyEvent *event)
{
    // As the text view itself tells it.
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

} // namespace

NoteTextView::NoteTextView(QWidget *parent) : QPlainTextEdit(parent) {}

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
    NoteText::insert(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && editAcrossPieceBreak(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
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
