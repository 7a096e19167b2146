#pragma once

#include <QString>
#include <QTextFormat>

class QPlainTextEdit;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// A note's text in and out of its text view. A paragraph of many thousand characters is laid
// out whole at every change, which freezes the window for seconds (a minute for megabytes on
// one line); such paragraphs are held as pieces, blocks of their own that carry a mark in
// their format and join again without a line break. The mark lives in the document, so undo,
// redo and every edit keep it where it is; every way the note's text is read skips it.
class NoteText
{
public:
    // Pieces of a long paragraph are at most this many UTF-16 units.
    static constexpr qsizetype pieceLength = 4096;
    // The block format property of a piece that goes on with the paragraph before it.
    static constexpr int continuesParagraphProperty = QTextFormat::UserProperty + 0x4e4c;

    static void setText(QPlainTextEdit &view, const QString &text);
    // The note's text, line feeds between paragraphs, the pieces of long ones joined.
    static QString text(const QPlainTextEdit &view);
    // The note's characters between two positions of the document.
    static QString text(const QTextDocument &document, int from, int to);
    // Whether the block is a piece that goes on with the paragraph before it.
    static bool continuesParagraph(const QTextBlock &block);
    // The first block of the paragraph the block belongs to.
    static QTextBlock paragraphStart(QTextBlock block);
    // The last block of the paragraph the block belongs to.
    static QTextBlock paragraphEnd(QTextBlock block);
    // Replaces the cursor's selection by the text, as one edit: its line breaks become
    // paragraphs of their own, and its long paragraphs pieces.
    static void insert(QTextCursor &cursor, const QString &text);

    // What piece breaks cut off a block's text: the run of non-blank characters that goes on
    // across the break before it and across the break after it, so that a word or a link that
    // a break runs through is read whole.
    struct RunsAcrossBreaks {
        QString before;
        QString after;
        QString around(const QString &blockText) const { return before + blockText + after; }
        bool operator==(const RunsAcrossBreaks &) const = default;
    };
    static RunsAcrossBreaks runsAcrossBreaks(const QTextBlock &block);
    // The document position of a character of the block's text with those runs around it.
    static int positionAcrossBreaks(const QTextBlock &block, const RunsAcrossBreaks &runs,
                                    qsizetype index);
};
