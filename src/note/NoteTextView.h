#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The note's text view. Long paragraphs are held as pieces (see NoteText); here every way the
// user reaches the text treats a piece break as the nothing it is in the note: the clipboard
// and drags carry the note's own characters, pasted and dropped text becomes pieces where it is
// long, and Backspace and Delete (and their word forms) at a piece break remove what lies
// beyond it.
class NoteTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoteTextView(QWidget *parent = nullptr);

    // What a copy, a cut or a drag of the selection carries: the note's characters.
    QMimeData *createMimeDataFromSelection() const override;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool editAcrossPieceBreak(QKeyEvent *event);
    void insertText(const QString &text);
};
