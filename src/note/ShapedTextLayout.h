#pragma once

#include <QPlainTextDocumentLayout>

#include <unordered_map>

class QPlainTextEdit;
class QTextLayout;

// The plain-text layout, keeping each paragraph's shaped glyphs once it is laid out. Qt's own
// drops them at the end of every layout and shapes the text again to place the cursor and
// again to paint it, which is most of what showing a note's text costs; the glyphs kept are
// the ones painting would keep anyway.
//
// It also shows the pieces of a long paragraph (see NoteText) as the one paragraph they are: a
// piece's first line goes on along the last row of the block before it, so the rows are those
// of the whole paragraph wrapped at the view's width. Qt stacks blocks by their height, which
// here leaves out that shared row. A piece is placed again whenever the row it goes on from
// has changed, when it is next asked for, so an edit costs what is in sight.
class ShapedTextLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit ShapedTextLayout(QTextDocument *document);

    // Gives the view a fresh document laid out by this layout, in the view's font.
    static void install(QPlainTextEdit &view);

    // Whether the block's first line shares the last row of the block before it.
    static bool sharesRow(const QTextBlock &block);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Where the row that a piece goes on from ends, in the piece's own coordinates.
    struct RowEnd {
        bool known = false;
        qreal x = 0;
        qreal y = 0;
        qreal ascent = 0;
        bool operator==(const RowEnd &) const = default;
    };
    // How a piece was last laid out, so that it is laid out again only when that changed.
    struct Placement {
        int revision = 0;
        int previousRevision = 0;
        qreal width = 0;
        RowEnd row;
        bool operator==(const Placement &) const = default;
    };

    struct Record {
        Placement placement;
        bool shared = false;
    };

    Placement placementOf(const QTextBlock &block) const;
    RowEnd rowEndBefore(const QTextBlock &block) const;
    bool isPlaced(const QTextBlock &block, const Placement &placement) const;
    void placePiece(const QTextBlock &block, const Placement &placement);
    void layOutPiece(const QTextBlock &block, const Placement &placement);
    qreal availableWidth() const;
    // Whether the document's count of lines changed.
    bool setLineCount(const QTextBlock &block, int lines);
    void tellSizeChange();
    void forgetRemovedPieces();

    std::unordered_map<const QTextLayout *, Record> m_placements;
    int m_blockCount = 1;
    bool m_tellingSizeChange = false;
    bool m_sizeChangePending = false;
};
