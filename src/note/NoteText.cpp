#include "NoteText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A block made inside a piece takes the piece's format, mark included, which would hide the
// line break that made it. NoteText's own inserts mark what they make; for any other edit (a key
// handler's insertBlock, insertPlainText) the blocks it made lose the mark, in the same undo step.
// Undo and redo put back exactly what was, and are left alone.
class PieceMarkGuard : public QObject
{
public:
    static PieceMarkGuard &of(QTextDocument &document)
    {
        auto *guard = document.findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        return guard ? *static_cast<PieceMarkGuard *>(guard) : *new PieceMarkGuard(document);
    }

    // An edit of NoteText itself is under way; it ends with the next change reported, which
    // is its own or that of the edit block around it.
    bool ownEdit = false;

private:
    static QString name() { return QStringLiteral("notelarkPieceMarkGuard"); }

    explicit PieceMarkGuard(QTextDocument &document)
        : QObject(&document), m_document(document), m_blockCount(document.blockCount())
    {
        setObjectName(name());
        // Announced just before the change it records is reported; undo and redo announce none.
        connect(&document, &QTextDocument::undoCommandAdded, this, [this] { m_edit = true; });
        connect(&document, &QTextDocument::contentsChange, this, &PieceMarkGuard::follow);
    }

    void follow(int from, int, int added)
    {
        const bool edit = std::exchange(m_edit, false);
        const bool own = std::exchange(ownEdit, false);
        const int blocks = std::exchange(m_blockCount, m_document.blockCount());
        if (!edit || own || m_document.blockCount() <= blocks)
            return;
        unmarkBlocksIn(from, from + added);
    }

    // The blocks that begin inside the text just added are all new.
    void unmarkBlocksIn(int from, int to)
    {
        QTextCursor cursor(&m_document);
        bool joined = false;
        for (QTextBlock block = m_document.findBlock(from + 1);
             block.isValid() && block.position() <= to; block = block.next()) {
            if (block.position() <= from || !NoteText::continuesParagraph(block))
                continue;
            if (!joined)
                cursor.joinPreviousEditBlock();
            joined = true;
            cursor.setPosition(block.position());
            QTextBlockFormat format = block.blockFormat();
            format.clearProperty(NoteText::continuesParagraphProperty);
            cursor.setBlockFormat(format);
        }
        if (joined)
            cursor.endEditBlock();
        // Closing the joined step announces it again; it is no edit of its own.
        m_edit = false;
    }

    QTextDocument &m_document;
    int m_blockCount;
    bool m_edit = false;
};

// Characters the text document takes for the end of a paragraph.
bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

// Where the next piece of a long paragraph ends: after the last blank of a nearly full piece,
// so that the break falls where word wrap would put one, and never inside a surrogate pair.
qsizetype pieceEnd(QStringView text, qsizetype start)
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
std::vector<qsizetype> pieceStarts(QStringView text)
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

QTextBlockFormat withMark(QTextBlockFormat format, bool continues)
{
    if (continues)
        format.setProperty(NoteText::continuesParagraphProperty, true);
    else
        format.clearProperty(NoteText::continuesParagraphProperty);
    return format;
}

// Marks the blocks that begin at the given positions as pieces, outside the undo history: the
// text just set is where undo stops.
bool markPieces(QTextDocument &document, const std::vector<int> &blockStarts)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // One edit: the layout hears of one change, and lays out only what it shows.
    cursor.beginEditBlock();
    bool asCounted = true;
    for (const int start : blockStarts) {
        cursor.setPosition(start);
        if (cursor.block().position() != start) {
            asCounted = false;
            break;
        }
        cursor.setBlockFormat(withMark(cursor.blockFormat(), true));
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return asCounted;
}

// The paragraphs of a text as the document splits them: at CR LF, CR, LF and the separators.
std::vector<QStringView> paragraphsOf(QStringView text)
{
    std::vector<QStringView> paragraphs;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsParagraph(text.at(i)))
            continue;
        paragraphs.push_back(text.mid(from, i - from));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        from = i + 1;
    }
    paragraphs.push_back(text.mid(from));
    return paragraphs;
}

} // namespace

void NoteText::setText(QPlainTextEdit &view, const QString &original)
{
    QTextDocument *document = view.document();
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
    std::vector<int> blockStarts;
    blockStarts.reserve(starts.size());
    qsizetype from = 0;
    for (const qsizetype start : starts) {
        shown += QStringView(text).mid(from, start - from);
        shown += QChar::ParagraphSeparator;
        blockStarts.push_back(int(shown.size()));
        from = start;
    }
    shown += QStringView(text).mid(from);
    view.setPlainText(shown);
    PieceMarkGuard::of(*document);
    // The document read the text differently than counted: shown whole, slow but exact.
    if (!markPieces(*document, blockStarts))
        view.setPlainText(original);
}

QString NoteText::text(const QPlainTextEdit &view)
{
    const QTextDocument *document = view.document();
    return text(*document, 0, document->characterCount() - 1);
}

QString NoteText::text(const QTextDocument &document, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, document.characterCount() - 1);
    QString text;
    if (to <= from)
        return text;
    text.reserve(to - from);
    // Block by block, as the document keeps them: their raw characters, non-breaking spaces
    // included, and a line feed for every paragraph end but a piece's.
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int start = block.position();
        if (start > to)
            break;
        if (start > from && !continuesParagraph(block))
            text += u'\n';
        if (start == to)
            break;
        const int first = std::max(from, start) - start;
        const int last = std::min(to, start + block.length() - 1) - start;
        if (last > first)
            text += QStringView(block.text()).mid(first, last - first);
    }
    return text;
}

bool NoteText::continuesParagraph(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(continuesParagraphProperty);
}

QTextBlock NoteText::paragraphStart(QTextBlock block)
{
    while (continuesParagraph(block) && block.previous().isValid())
        block = block.previous();
    return block;
}

QTextBlock NoteText::paragraphEnd(QTextBlock block)
{
    while (continuesParagraph(block.next()))
        block = block.next();
    return block;
}

NoteText::RunsAcrossBreaks NoteText::runsAcrossBreaks(const QTextBlock &block)
{
    // Far enough for the longest links in use; words are far shorter.
    constexpr qsizetype reach = 2048;
    RunsAcrossBreaks runs;
    if (block.length() <= 1)
        return runs;
    const QTextDocument *document = block.document();
    if (continuesParagraph(block) && !document->characterAt(block.position()).isSpace()) {
        const QString previous = block.previous().text();
        qsizetype start = previous.size();
        while (start > 0 && previous.size() - start < reach && !previous.at(start - 1).isSpace())
            --start;
        runs.before = previous.mid(start);
    }
    const QTextBlock next = block.next();
    if (continuesParagraph(next) &&
        !document->characterAt(block.position() + block.length() - 2).isSpace()) {
        const QString following = next.text();
        qsizetype end = 0;
        while (end < following.size() && end < reach && !following.at(end).isSpace())
            ++end;
        runs.after = following.left(end);
    }
    return runs;
}

int NoteText::positionAcrossBreaks(const QTextBlock &block, const RunsAcrossBreaks &runs,
                                   qsizetype index)
{
    if (index < runs.before.size()) {
        const QTextBlock previous = block.previous();
        return previous.position() + previous.length() - 1 - int(runs.before.size() - index);
    }
    const qsizetype inBlock = index - runs.before.size();
    const qsizetype own = block.length() - 1;
    if (inBlock <= own)
        return block.position() + int(inBlock);
    return block.next().position() + int(inBlock - own);
}

void NoteText::insert(QTextCursor &cursor, const QString &text)
{
    if (text.isEmpty() && !cursor.hasSelection())
        return;
    PieceMarkGuard::of(*cursor.document()).ownEdit = true;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // What the text adds is always its own: a line break of it is a paragraph, whatever the
    // block it lands in.
    const QTextBlockFormat paragraph = withMark(cursor.blockFormat(), false);
    const QTextBlockFormat piece = withMark(paragraph, true);
    bool first = true;
    for (const QStringView line : paragraphsOf(text)) {
        if (!first)
            cursor.insertBlock(paragraph);
        first = false;
        qsizetype from = 0;
        for (const qsizetype start : pieceStarts(line)) {
            cursor.insertText(line.mid(from, start - from).toString());
            cursor.insertBlock(piece);
            from = start;
        }
        cursor.insertText(line.mid(from).toString());
    }
    cursor.endEditBlock();
}
