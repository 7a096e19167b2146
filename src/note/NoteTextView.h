#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

#include <optional>

class QMimeData;

// The note's text view. Long paragraphs are held as pieces (see NoteText); here every way the
// user reaches the text treats a piece break as the nothing it is in the note: the clipboard
// and drags carry the note's own characters, pasted and dropped text becomes pieces where it is
// long, and Backspace and Delete (and their word forms) at a piece break remove what lies
// beyond it. A piece goes on along the last row of the one before it (see ShapedTextLayout);
// clicks, drags and the cursor keys follow the rows shown, not the blocks behind them.
class NoteTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoteTextView(QWidget *parent = nullptr);

    // What a copy, a cut or a drag of the selection carries: the note's characters.
    QMimeData *createMimeDataFromSelection() const override;

    // The place of the document shown at a point of the viewport, where that point is on a row
    // shared by pieces past the end of the first one's text; else nothing.
    std::optional<int> positionInSharedRow(QPoint point) const;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool editAcrossPieceBreak(QKeyEvent *event);
    bool moveAlongRows(QKeyEvent *event);
    bool moveToOtherRow(int direction, QTextCursor::MoveMode mode);
    bool moveToRowEdge(bool end, QTextCursor::MoveMode mode);
    void stepPastPieceBreak(QKeyEvent *event, const QTextCursor &before);
    void placeCursorInSharedRow(QPoint point, bool selectWord);
    void selectWholeParagraph(const QTextCursor &before);
    void selectWholeWord();
    void revealSharedRow();
    void insertText(const QString &text);

    // Where a drop on a shared row goes; it follows the text a move takes away before it.
    QTextCursor m_dropTarget;
};
