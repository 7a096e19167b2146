#pragma once

#include <QString>

class QPlainTextEdit;

// A note's text in and out of its text view. A paragraph of many thousand characters is laid
// out whole at every change, which freezes the window for seconds (a minute for megabytes on
// one line); such paragraphs are shown as pieces of their own, which join again without a
// line break. Short paragraphs are shown as they are.
class NoteText
{
public:
    // Pieces of a long paragraph are at most this many UTF-16 units.
    static constexpr qsizetype pieceLength = 4096;

    static void setText(QPlainTextEdit &view, const QString &text);
    // The note's text, line feeds between paragraphs, the pieces of long ones joined.
    static QString text(const QPlainTextEdit &view);
};
