#include "EmphasisToggle.h"

#include "LineMarkup.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

const QString EmphasisToggle::bold = QStringLiteral("**");
const QString EmphasisToggle::italic = QStringLiteral("*");
const QString EmphasisToggle::struck = QStringLiteral("~~");

namespace {

LineMarkup::Span::Kind kindOf(const QString &marker)
{
    if (marker == EmphasisToggle::bold)
        return LineMarkup::Span::Kind::Bold;
    if (marker == EmphasisToggle::struck)
        return LineMarkup::Span::Kind::Struck;
    return LineMarkup::Span::Kind::Italic;
}

qsizetype run(QStringView text, QChar c, bool fromEnd)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(fromEnd ? text.size() - 1 - n : n) == c)
        ++n;
    return n;
}

// Whether `text` starts and ends with the marker itself, not with a longer one it is part of:
// "**x**" is bold, not italic, and "***x***" is both.
bool isWrappedIn(QStringView text, const QString &marker)
{
    const qsizetype m = marker.size();
    if (text.size() < 2 * m + 1)
        return false;
    if (marker == EmphasisToggle::italic) {
        for (const QChar c : {u'*', u'_'}) {
            const qsizetype leading = run(text, c, false);
            const qsizetype trailing = run(text, c, true);
            if (leading % 2 == 1 && trailing % 2 == 1)
                return true;
        }
        return false;
    }
    if (!text.startsWith(marker) || !text.endsWith(marker))
        return false;
    if (marker == EmphasisToggle::bold) {
        const qsizetype leading = run(text, u'*', false);
        const qsizetype trailing = run(text, u'*', true);
        return leading >= 2 && leading <= 3 && trailing >= 2 && trailing <= 3;
    }
    return true;
}

void select(QTextCursor &cursor, int start, int end)
{
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}

// A cursor without a selection: inside an emphasis of this kind it takes the markers away,
// elsewhere it puts down a pair of them with the cursor between.
void toggleAtCursor(QTextCursor &cursor, const QString &marker)
{
    const QTextBlock block = cursor.block();
    const LineMarkup markup = LineMarkup::parse(block.text());
    const LineMarkup::Span *span = markup.spanAt(cursor.positionInBlock(), kindOf(marker));
    if (!span) {
        cursor.insertText(marker + marker);
        cursor.setPosition(cursor.position() - int(marker.size()));
        return;
    }
    const int start = block.position() + int(span->start);
    const int m = int(span->markerLength);
    const int end = start + int(span->length);
    const int position = cursor.position();
    select(cursor, end - m, end);
    cursor.removeSelectedText();
    select(cursor, start, start + m);
    cursor.removeSelectedText();
    cursor.setPosition(std::clamp(position - m, start, end - 2 * m));
}

void toggleSelection(QTextCursor &cursor, const QString &marker)
{
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QString selected = cursor.selectedText();
    const int m = int(marker.size());
    if (isWrappedIn(selected, marker)) {
        cursor.insertText(selected.mid(m, selected.size() - 2 * m));
        select(cursor, start, end - 2 * m);
        return;
    }
    // The markers just outside the selection, as after a wrap.
    const int documentEnd = cursor.document()->characterCount() - 1;
    QTextCursor around(cursor.document());
    if (start >= m && end + m <= documentEnd) {
        select(around, start - m, end + m);
    }
    if (around.hasSelection() && isWrappedIn(around.selectedText(), marker)) {
        around.insertText(selected);
        select(cursor, start - m, end - m);
        return;
    }
    cursor.insertText(marker + selected + marker);
    select(cursor, start + m, end + m);
}

} // namespace

void EmphasisToggle::toggle(QPlainTextEdit &view, const QString &marker)
{
    QTextCursor cursor = view.textCursor();
    // Emphasis ends at the end of a line.
    if (cursor.hasSelection() && cursor.selectedText().contains(QChar::ParagraphSeparator))
        return;
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        toggleSelection(cursor, marker);
    else
        toggleAtCursor(cursor, marker);
    cursor.endEditBlock();
    view.setTextCursor(cursor);
}
