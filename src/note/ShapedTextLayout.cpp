#include "ShapedTextLayout.h"

#include "NoteText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <climits>
#include <cmath>
#include <utility>

namespace {

// Characters on either side of a place that tell whether a line may break there.
constexpr qsizetype breakContext = 16;

bool mayBreakAt(QStringView before, QStringView after)
{
    const QString joined =
        before.right(breakContext).toString() + after.left(breakContext).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, joined);
    finder.setPosition(int(std::min(before.size(), breakContext)));
    return finder.isAtBoundary();
}

// The height a block takes in the stack of blocks: the rows below a shared one.
qreal stackedHeight(const QTextLayout &layout, bool sharesRow)
{
    if (sharesRow && layout.lineCount() == 1)
        return 0;
    return layout.boundingRect().bottom();
}

QRectF wholeView(const QTextDocument &document)
{
    return QRectF(0., -document.documentMargin(), 1000000000., 1000000000.);
}

} // namespace

ShapedTextLayout::ShapedTextLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document), m_blockCount(document->blockCount())
{}

void ShapedTextLayout::install(QPlainTextEdit &view)
{
    auto *document = new QTextDocument(&view);
    document->setDefaultFont(view.font());
    auto *layout = new ShapedTextLayout(document);
    // As Qt does for the document it makes itself: text is measured for the screen it is shown on.
    layout->setPaintDevice(view.viewport());
    document->setDocumentLayout(layout);
    view.setDocument(document);
}

bool ShapedTextLayout::sharesRow(const QTextBlock &block)
{
    if (!block.isValid() || !NoteText::continuesParagraph(block))
        return false;
    const QTextLayout *layout = block.layout();
    return layout->lineCount() > 0 && layout->lineAt(0).y() < 0;
}

QRectF ShapedTextLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (block.isValid() && block.isVisible() && NoteText::continuesParagraph(block)) {
        const Placement placement = placementOf(block);
        if (!isPlaced(block, placement))
            const_cast<ShapedTextLayout *>(this)->layOutPiece(block, placement);
    }
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (sharesRow(block) && block.isVisible() && block.layout()->lineCount() == 1)
        rect.setHeight(block.next().isValid() ? 0 : document()->documentMargin());
    return rect;
}

void ShapedTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *document = this->document();
    // The paragraphs changed are the ones laid out next; a new paragraph's layout is new.
    const QTextBlock first = document->findBlock(from);
    const QTextBlock last = document->findBlock(from + charsAdded);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
        if (block == last)
            break;
    }
    const int blockCount = std::exchange(m_blockCount, document->blockCount());
    const QTextBlock changedEnd =
        document->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
    // An edit inside one piece: laid out once, here, rather than first as a paragraph of its own.
    if (first == changedEnd && blockCount == m_blockCount && first.isVisible() && first.length() &&
        NoteText::continuesParagraph(first)) {
        layOutPiece(first, placementOf(first));
        emit update(wholeView(*document));
        return;
    }
    if (m_placements.size() > std::size_t(2 * m_blockCount + 64))
        forgetRemovedPieces();
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    // The pieces after the change go on from a row that may have changed.
    if (NoteText::continuesParagraph(changedEnd.next()))
        emit update(wholeView(*document));
}

ShapedTextLayout::Placement ShapedTextLayout::placementOf(const QTextBlock &block) const
{
    Placement placement;
    placement.revision = block.revision();
    placement.previousRevision = block.previous().revision();
    placement.width = availableWidth();
    placement.row = rowEndBefore(block);
    return placement;
}

ShapedTextLayout::RowEnd ShapedTextLayout::rowEndBefore(const QTextBlock &block) const
{
    RowEnd row;
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || !previous.isVisible())
        return row;
    const QTextLayout *layout = previous.layout();
    if (layout->lineCount() == 0)
        return row;
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    row.known = true;
    row.x = last.cursorToX(last.textStart() + last.textLength());
    row.y = last.y() - stackedHeight(*layout, sharesRow(previous));
    row.ascent = last.ascent();
    return row;
}

bool ShapedTextLayout::isPlaced(const QTextBlock &block, const Placement &placement) const
{
    const auto found = m_placements.find(block.layout());
    if (found == m_placements.end() || !(found->second.placement == placement))
        return false;
    // Qt lays a block out again on its own when the view's width changes; a piece it laid out
    // starts a row.
    const QTextLayout *layout = block.layout();
    return layout->lineCount() > 0 && sharesRow(block) == found->second.shared;
}

// A piece goes on along the row before it as far as its words fit there, the way the whole
// paragraph would wrap: when even its first word does not fit, that word starts the next row.
void ShapedTextLayout::placePiece(const QTextBlock &block, const Placement &placement)
{
    QTextLayout *layout = block.layout();
    layout->setCacheEnabled(true);
    layout->setTextOption(document()->defaultTextOption());
    const qreal margin = document()->documentMargin();
    const RowEnd &row = placement.row;
    const qreal left = row.known ? row.x : margin;
    const qreal rest = margin + placement.width - left;

    bool shared = rest > 0;
    layout->beginLayout();
    if (shared) {
        QTextLine first = layout->createLine();
        first.setLeadingIncluded(true);
        first.setLineWidth(rest);
        const QString text = block.text();
        const qsizetype end = first.textStart() + first.textLength();
        // Broken inside a word only to fill a row, which the whole paragraph breaks elsewhere;
        // or a character that does not fit at all, as every line takes at least one.
        const bool brokenInWord =
            end < text.size() &&
            !mayBreakAt(QStringView(text).left(end), QStringView(text).mid(end)) &&
            (!row.known || mayBreakAt(block.previous().text(), text));
        const bool overflows =
            first.naturalTextWidth() > rest && QStringView(text).left(end).trimmed().size() <= 2;
        if (brokenInWord || overflows)
            shared = false;
        else
            first.setPosition(
                QPointF(left, row.known ? row.y + row.ascent - first.ascent() : -first.height()));
    }
    if (!shared) {
        layout->endLayout();
        layout->beginLayout();
    }
    qreal height = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(placement.width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();
    m_placements[layout] = {placement, shared};
}

// The view scrolls by lines: it hears at once of a piece's count of lines changing.
void ShapedTextLayout::layOutPiece(const QTextBlock &block, const Placement &placement)
{
    placePiece(block, placement);
    if (setLineCount(block, block.layout()->lineCount()))
        tellSizeChange();
}

// The width Qt lays the document out at is the viewport's, given at every resize but kept where
// this layout cannot read it.
qreal ShapedTextLayout::availableWidth() const
{
    const auto *viewport = dynamic_cast<const QWidget *>(paintDevice());
    if (!viewport || viewport->width() <= 0)
        return qreal(INT_MAX);
    return viewport->width() - 2 * document()->documentMargin();
}

bool ShapedTextLayout::setLineCount(const QTextBlock &block, int lines)
{
    const int before = document()->lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? lines : 0);
    return document()->lineCount() != before;
}

// The view hears of it at once, as of every block Qt lays out: it scrolls by lines, and a count
// of lines it has not heard of would stop it short. Told while it is hearing of another change,
// it hears of this one once that is done.
void ShapedTextLayout::tellSizeChange()
{
    if (m_tellingSizeChange) {
        if (!std::exchange(m_sizeChangePending, true))
            QMetaObject::invokeMethod(this, &ShapedTextLayout::tellSizeChange,
                                      Qt::QueuedConnection);
        return;
    }
    m_sizeChangePending = false;
    m_tellingSizeChange = true;
    emit documentSizeChanged(documentSize());
    m_tellingSizeChange = false;
}

void ShapedTextLayout::forgetRemovedPieces()
{
    std::unordered_map<const QTextLayout *, Record> kept;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const auto found = m_placements.find(block.layout());
        if (found != m_placements.end())
            kept.insert(*found);
    }
    m_placements = std::move(kept);
}
