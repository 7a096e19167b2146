#include "NoteHighlighter.h"

#include "LineMarkup.h"
#include "LinkFinder.h"
#include "NoteText.h"
#include "WritingSettings.h"
#include "platform/SpellChecker.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Lines changed by one edit that are formatted at once; the rest of a larger change (a paste,
// a new text) is formatted as it comes into sight.
constexpr int linesFormattedPerEdit = 16;
constexpr int faintAlpha = 90;
constexpr int dimAlpha = 120;
constexpr double headingScales[] = {1.6, 1.4, 1.2, 1.1, 1.05, 1.0};

// The markup of the line that a piece of a long one goes on; nothing for a line's own block.
std::optional<LineMarkup> lineStartOf(const QTextBlock &block)
{
    if (!NoteText::continuesParagraph(block))
        return std::nullopt;
    return LineMarkup::parse(NoteText::paragraphStart(block).text());
}

// What of a line's start marks all of it, and so every piece of it.
int lineWideMarks(const std::optional<LineMarkup> &lineStart)
{
    if (!lineStart)
        return -1;
    return lineStart->headingLevel * 2 + (lineStart->isChecklistItem() && lineStart->ticked);
}

// The text and settings a line was last formatted for.
class HighlightStamp : public QTextBlockUserData
{
public:
    HighlightStamp(int revision, int generation, int lineWideMarks, NoteText::RunsAcrossBreaks runs)
        : revision(revision), generation(generation), lineWideMarks(lineWideMarks),
          runs(std::move(runs))
    {}
    int revision;
    int generation;
    int lineWideMarks;
    NoteText::RunsAcrossBreaks runs;
};

bool isCurrent(const QTextBlock &block, int generation)
{
    const auto *stamp = static_cast<const HighlightStamp *>(block.userData());
    return stamp && stamp->revision == block.revision() && stamp->generation == generation &&
           stamp->lineWideMarks == lineWideMarks(lineStartOf(block)) &&
           stamp->runs == NoteText::runsAcrossBreaks(block);
}

// What was found in a block's text with the runs across its breaks, as ranges of the block's
// own text: the part of a word or a link that stands in this block.
template <typename Range>
std::vector<Range> ownParts(std::vector<Range> found, const NoteText::RunsAcrossBreaks &runs,
                            qsizetype ownLength)
{
    if (runs.before.isEmpty() && runs.after.isEmpty())
        return found;
    std::vector<Range> own;
    for (Range range : found) {
        const qsizetype start = std::max<qsizetype>(range.start - runs.before.size(), 0);
        const qsizetype end = std::min(range.start + range.length - runs.before.size(), ownLength);
        if (end <= start)
            continue;
        range.start = start;
        range.length = end - start;
        own.push_back(range);
    }
    return own;
}

void addFormat(QList<QTextLayout::FormatRange> &formats, qsizetype start, qsizetype length,
               const QTextCharFormat &format)
{
    if (length > 0)
        formats.append({int(start), int(length), format});
}

QTextCharFormat foreground(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

// Formats kept: a little more than the notes of one desktop show at once.
constexpr size_t sharedFormatCount = 64;

// The one copy of a format that every note's ranges hold. A document keeps a format of its own
// for each one its lines show, but that copy shares its properties, colours and all, with the
// format it was given: given this one, every note shares them.
QTextCharFormat shared(const QTextCharFormat &format)
{
    static std::vector<QTextCharFormat> formats;
    const auto known = std::find(formats.begin(), formats.end(), format);
    if (known != formats.end())
        return *known;
    // The documents keep what they hold when the list starts again.
    if (formats.size() == sharedFormatCount)
        formats.clear();
    formats.push_back(format);
    return format;
}

// Where a format range begins or ends, and which range it is, in the order of the line.
struct RangeEdge {
    int position;
    bool begins;
    int range;
};

// The same formats as overlapping ranges, as ranges side by side, each holding what the ranges
// over it merge to and as long as it stays the same. Qt merges overlapping ranges for every
// piece of a line it lays out, and its document keeps each merge and each range's own format
// besides; side by side, the document keeps only the formats that are shown.
QList<QTextLayout::FormatRange> sideBySide(const QList<QTextLayout::FormatRange> &layers)
{
    std::vector<RangeEdge> edges;
    edges.reserve(size_t(layers.size()) * 2);
    for (int i = 0; i < layers.size(); ++i) {
        edges.push_back({layers[i].start, true, i});
        edges.push_back({layers[i].start + layers[i].length, false, i});
    }
    std::sort(edges.begin(), edges.end(),
              [](const RangeEdge &a, const RangeEdge &b) { return a.position < b.position; });
    QList<QTextLayout::FormatRange> pieces;
    // The ranges over the current piece, in their order, which is the order they merge in.
    std::vector<int> over;
    for (size_t i = 0; i < edges.size();) {
        const int from = edges[i].position;
        for (; i < edges.size() && edges[i].position == from; ++i) {
            const auto at = std::lower_bound(over.begin(), over.end(), edges[i].range);
            if (edges[i].begins)
                over.insert(at, edges[i].range);
            else
                over.erase(at);
        }
        if (over.empty() || i == edges.size())
            continue;
        QTextCharFormat merged;
        for (const int range : over)
            merged.merge(layers[range].format);
        QTextLayout::FormatRange *last = pieces.isEmpty() ? nullptr : &pieces.last();
        if (last && last->start + last->length == from && last->format == merged)
            last->length = edges[i].position - last->start;
        else
            pieces.append({from, edges[i].position - from, shared(merged)});
    }
    return pieces;
}

bool overlapsAny(qsizetype start, qsizetype length, const std::vector<LinkFinder::Link> &links)
{
    for (const LinkFinder::Link &link : links) {
        if (start < link.start + link.length && link.start < start + length)
            return true;
    }
    return false;
}

QStringList codeFamilies()
{
    static const QStringList families =
        QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    return families;
}

bool isInWordCharacter(QChar c)
{
    return c.isLetter() || c.isMark();
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

// Words with digits, underscores or "@" in them are names, not words.
bool isNameCharacter(QChar c)
{
    return c.isDigit() || c == u'_' || c == u'@' || c == u'/' || c == u'\\';
}

} // namespace

NoteHighlighter::NoteHighlighter(QPlainTextEdit &view) : QObject(&view), m_view(view)
{
    connect(view.document(), &QTextDocument::contentsChange, this,
            &NoteHighlighter::contentsChanged);
}

void NoteHighlighter::invalidate()
{
    ++m_generation;
    m_view.viewport()->update();
}

void NoteHighlighter::highlightVisibleBlocks()
{
    QTextDocument *document = m_view.document();
    QTextBlock block = m_view.cursorForPosition(QPoint(0, 0)).block();
    if (!block.isValid())
        return;
    const qreal bottom = m_view.viewport()->height();
    qreal top = m_view.cursorRect(QTextCursor(block)).top();
    for (; block.isValid() && top <= bottom; block = block.next()) {
        if (!block.isVisible())
            continue;
        if (!isCurrent(block, m_generation))
            highlight(block);
        top += document->documentLayout()->blockBoundingRect(block).height();
    }
}

// Formatting a changed line before the layout hears of the change lays it out once, with its
// formats; so is a new text's beginning, the part shown first.
void NoteHighlighter::contentsChanged(int from, int removed, int added)
{
    Q_UNUSED(removed)
    QTextDocument *document = m_view.document();
    const QTextBlock last = document->findBlock(from + added);
    int lines = 0;
    for (QTextBlock block = document->findBlock(from);
         block.isValid() && lines < linesFormattedPerEdit; block = block.next(), ++lines) {
        highlight(block);
        if (block == last)
            break;
    }
}

void NoteHighlighter::highlight(const QTextBlock &block)
{
    WritingSettings &settings = WritingSettings::instance();
    const bool formatting = settings.showsFormatting();
    const std::optional<LineMarkup> lineStart = lineStartOf(block);
    NoteText::RunsAcrossBreaks runs = NoteText::runsAcrossBreaks(block);
    QList<QTextLayout::FormatRange> formats =
        formatsFor(block.text(), formatting, settings.spellChecker(),
                   lineStart ? &*lineStart : nullptr, runs.before, runs.after);
    QTextBlock stamped = block;
    stamped.setUserData(new HighlightStamp(block.revision(), m_generation, lineWideMarks(lineStart),
                                           std::move(runs)));
    QTextLayout *layout = block.layout();
    if (formats == layout->formats())
        return;
    // Outside an edit this reaches the layout alone: the document's text, its undo and its
    // change signals are untouched.
    layout->setFormats(formats);
    m_view.document()->markContentsDirty(block.position(), block.length());
}

QList<QTextLayout::FormatRange>
NoteHighlighter::formatsFor(const QString &line, bool showFormatting, SpellChecker *spelling,
                            const LineMarkup *lineStart, const QString &before,
                            const QString &after) const
{
    QList<QTextLayout::FormatRange> formats;
    // Links and words are read across a piece's breaks and shown where they stand in it.
    const NoteText::RunsAcrossBreaks runs{before, after};
    const QString whole = runs.around(line);
    const std::vector<LinkFinder::Link> links =
        showFormatting ? ownParts(LinkFinder::find(whole), runs, line.size())
                       : std::vector<LinkFinder::Link>();
    if (showFormatting) {
        const QPalette palette = m_view.palette();
        QColor faint = palette.color(QPalette::Text);
        faint.setAlpha(faintAlpha);
        // A piece of a long paragraph starts no line: a marker there is just characters, and
        // what marks the whole line is told by the line's start.
        const LineMarkup markup =
            lineStart ? LineMarkup::parseContinuation(line) : LineMarkup::parse(line);
        const LineMarkup &start = lineStart ? *lineStart : markup;
        if (start.marker == LineMarkup::Marker::Heading) {
            QTextCharFormat heading;
            heading.setFontWeight(QFont::Bold);
            const QFont font = m_view.document()->defaultFont();
            const double scale = headingScales[start.headingLevel - 1];
            if (font.pointSizeF() > 0)
                heading.setFontPointSize(font.pointSizeF() * scale);
            else
                heading.setProperty(QTextFormat::FontPixelSize, int(font.pixelSize() * scale));
            addFormat(formats, 0, line.size(), heading);
        }
        addFormat(formats, markup.indent, markup.markerLength, foreground(faint));
        // The box is drawn in place of its characters.
        if (markup.isChecklistItem())
            addFormat(formats, markup.checkbox, 3, foreground(Qt::transparent));
        if (start.isChecklistItem() && start.ticked) {
            QColor dim = palette.color(QPalette::Text);
            dim.setAlpha(dimAlpha);
            QTextCharFormat done = foreground(dim);
            done.setFontStrikeOut(true);
            addFormat(formats, markup.contentStart, line.size() - markup.contentStart, done);
        }
        for (const LineMarkup::Span &span : markup.spans) {
            if (overlapsAny(span.start, span.length, links))
                continue;
            QTextCharFormat style;
            switch (span.kind) {
            case LineMarkup::Span::Kind::Bold:
                style.setFontWeight(QFont::Bold);
                break;
            case LineMarkup::Span::Kind::Italic:
                style.setFontItalic(true);
                break;
            case LineMarkup::Span::Kind::Struck:
                style.setFontStrikeOut(true);
                break;
            case LineMarkup::Span::Kind::Code:
                style.setFontFamilies(codeFamilies());
                break;
            }
            addFormat(formats, span.start, span.length, style);
            addFormat(formats, span.start, span.markerLength, foreground(faint));
            addFormat(formats, span.start + span.length - span.markerLength, span.markerLength,
                      foreground(faint));
        }
        QTextCharFormat link = foreground(palette.color(QPalette::Link));
        link.setFontUnderline(true);
        for (const LinkFinder::Link &found : links)
            addFormat(formats, found.start, found.length, link);
    }
    if (spelling) {
        QTextCharFormat misspelt;
        misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        misspelt.setUnderlineColor(Qt::red);
        for (const Word &word : ownParts(misspeltWords(whole, *spelling), runs, line.size()))
            addFormat(formats, word.start, word.length, misspelt);
    }
    return sideBySide(formats);
}

std::vector<NoteHighlighter::Word> NoteHighlighter::misspeltWords(QStringView line,
                                                                  SpellChecker &spelling)
{
    std::vector<Word> words;
    const std::vector<LinkFinder::Link> links = LinkFinder::find(line);
    const LineMarkup markup = LineMarkup::parse(line);
    auto inCode = [&markup](qsizetype position) {
        const LineMarkup::Span *code = markup.spanAt(position, LineMarkup::Span::Kind::Code);
        return code && position < code->start + code->length;
    };
    qsizetype i = 0;
    while (i < line.size()) {
        if (!isInWordCharacter(line.at(i))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() &&
               (isInWordCharacter(line.at(i)) || (isApostrophe(line.at(i)) && i + 1 < line.size() &&
                                                  isInWordCharacter(line.at(i + 1)))))
            ++i;
        const bool name = (start > 0 && isNameCharacter(line.at(start - 1))) ||
                          (i < line.size() && isNameCharacter(line.at(i)));
        if (name || inCode(start) || overlapsAny(start, i - start, links))
            continue;
        if (spelling.isMisspelt(line.mid(start, i - start)))
            words.push_back({start, i - start});
    }
    return words;
}
