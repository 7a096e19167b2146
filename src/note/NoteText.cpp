#include "NoteText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

// The paragraph separators that split a long paragraph into pieces, by position, kept in step
// with every change of the document. A change that touches a separator makes it an ordinary
// one: a line break is added there, nothing is lost.
class PieceBreaks : public QObject
{
public:
    PieceBreaks(QTextDocument *document, std::vector<int> positions)
        : QObject(document), positions(std::move(positions))
    {
        setObjectName(QStringLiteral("notelarkPieceBreaks"));
        connect(document, &QTextDocument::contentsChange, this, &PieceBreaks::follow);
    }
    static PieceBreaks *of(const QTextDocument *document)
    {
        return document->findChild<PieceBreaks *>(QStringLiteral("notelarkPieceBreaks"),
                                                  Qt::FindDirectChildrenOnly);
    }

    std::vector<int> positions;

private:
    void follow(int from, int removed, int added)
    {
        const int end = from + removed;
        std::vector<int> kept;
        kept.reserve(positions.size());
        for (const int position : positions) {
            if (position < from)
                kept.push_back(position);
            else if (position >= end)
                kept.push_back(position + added - removed);
        }
        positions = std::move(kept);
    }
};

// Characters the text document takes for the end of a paragraph.
bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

// Where the next piece of a long paragraph ends: after the last blank of a nearly full piece,
// so that the break falls where word wrap would put one, and never inside a surrogate pair.
qsizetype pieceEnd(const QString &text, qsizetype start)
{
    qsizetype end = start + NoteText::pieceLength;
    for (qsizetype i = end; i > end - NoteText::pieceLength / 8; --i) {
        if (text.at(i - 1).isSpace())
            return i;
    }
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return end;
}

// Offsets at which a piece of a long paragraph begins.
std::vector<qsizetype> pieceStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    qsizetype paragraphStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsParagraph(text.at(i))) {
            if (i - paragraphStart >= NoteText::pieceLength) {
                paragraphStart = pieceEnd(text, paragraphStart);
                starts.push_back(paragraphStart);
            }
            continue;
        }
        paragraphStart = i + 1;
    }
    return starts;
}

} // namespace

void NoteText::setText(QPlainTextEdit &view, const QString &original)
{
    QTextDocument *document = view.document();
    delete PieceBreaks::of(document);
    std::vector<qsizetype> starts = pieceStarts(original);
    if (starts.empty()) {
        view.setPlainText(original);
        return;
    }
    // The document makes one paragraph end of "\r\n"; so does this text, so that every
    // character of it is one position of the document.
    QString text = original;
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        starts = pieceStarts(text);
    }
    QString shown;
    shown.reserve(text.size() + qsizetype(starts.size()));
    qsizetype from = 0;
    for (const qsizetype start : starts) {
        shown += QStringView(text).mid(from, start - from);
        shown += QChar::ParagraphSeparator;
        from = start;
    }
    shown += QStringView(text).mid(from);
    view.setPlainText(shown);

    std::vector<int> positions;
    positions.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const int separator = int(starts[i] + qsizetype(i));
        if (document->characterAt(separator) != QChar::ParagraphSeparator) {
            // The document read the text differently than counted: shown whole, slow but exact.
            view.setPlainText(original);
            return;
        }
        positions.push_back(separator);
    }
    new PieceBreaks(document, std::move(positions));
}

QString NoteText::text(const QPlainTextEdit &view)
{
    const QTextDocument *document = view.document();
    // The document keeps its own paragraph separators; the note's text has line feeds.
    // The raw text keeps non-breaking spaces, which the plain text would turn into blanks.
    QString text = document->toRawText();
    if (const PieceBreaks *pieces = PieceBreaks::of(document)) {
        std::vector<qsizetype> joins;
        joins.reserve(pieces->positions.size());
        for (const int at : pieces->positions) {
            if (at >= 0 && at < text.size() && text.at(at) == QChar::ParagraphSeparator)
                joins.push_back(at);
        }
        if (!joins.empty()) {
            QString joined;
            joined.reserve(text.size());
            qsizetype from = 0;
            for (const qsizetype at : joins) {
                joined += QStringView(text).mid(from, at - from);
                from = at + 1;
            }
            joined += QStringView(text).mid(from);
            text = std::move(joined);
        }
    }
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
