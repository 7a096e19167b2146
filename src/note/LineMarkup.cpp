#include "LineMarkup.h"

namespace {

constexpr int deepestHeading = 6;
// Longer runs of digits are not list numbers ("20261213. was the day").
constexpr qsizetype longestNumber = 9;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

qsizetype listMarkerLength(QStringView rest, qint64 &number, LineMarkup::Marker &marker)
{
    if (rest.size() >= 2 && (rest[0] == u'-' || rest[0] == u'*' || rest[0] == u'\u2022') &&
        rest[1] == u' ') {
        marker = LineMarkup::Marker::Bullet;
        return 2;
    }
    qsizetype digits = 0;
    while (digits < rest.size() && digits <= longestNumber && rest[digits].isDigit() &&
           rest[digits].unicode() < 128)
        ++digits;
    if (digits > 0 && digits <= longestNumber && digits + 1 < rest.size() && rest[digits] == u'.' &&
        rest[digits + 1] == u' ') {
        marker = LineMarkup::Marker::Number;
        number = rest.left(digits).toLongLong();
        return digits + 2;
    }
    return 0;
}

int headingLevelOf(QStringView line)
{
    int level = 0;
    while (level < line.size() && line[level] == u'#')
        ++level;
    if (level == 0 || level > deepestHeading || level >= line.size() || line[level] != u' ')
        return 0;
    return level;
}

// A box is "[ ]", "[x]" or "[X]", then a blank or the end of the line.
bool isCheckbox(QStringView rest, bool &ticked)
{
    if (rest.size() < 3 || rest[0] != u'[' || rest[2] != u']')
        return false;
    if (rest[1] != u' ' && rest[1] != u'x' && rest[1] != u'X')
        return false;
    if (rest.size() > 3 && rest[3] != u' ')
        return false;
    ticked = rest[1] != u' ';
    return true;
}

// The closing marker of an emphasis opened at `open`, or -1.
qsizetype closingMarker(QStringView line, qsizetype open, QStringView marker)
{
    const qsizetype m = marker.size();
    const qsizetype first = open + m;
    if (first >= line.size() || line[first].isSpace())
        return -1;
    for (qsizetype k = line.indexOf(marker, first + 1); k > first;
         k = line.indexOf(marker, k + 1)) {
        if (line[k - 1].isSpace())
            continue;
        if (m == 1) {
            const QChar c = marker[0];
            // "*a**" closes nothing at its doubled star; "_" ends only at a word's end.
            if (k + 1 < line.size() && line[k + 1] == c)
                continue;
            if (c == u'_' && k + 1 < line.size() && isWordCharacter(line[k + 1]))
                continue;
        }
        return k;
    }
    return -1;
}

std::vector<LineMarkup::Span> emphasis(QStringView line, qsizetype from)
{
    using Kind = LineMarkup::Span::Kind;
    std::vector<LineMarkup::Span> spans;
    qsizetype i = from;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c == u'`') {
            const qsizetype close = line.indexOf(u'`', i + 1);
            if (close > i + 1) {
                spans.push_back({Kind::Code, i, close + 1 - i, 1});
                i = close + 1;
                continue;
            }
        } else if ((c == u'*' || c == u'~') && i + 1 < line.size() && line[i + 1] == c) {
            const QStringView marker = line.mid(i, 2);
            const qsizetype close = closingMarker(line, i, marker);
            if (close > 0) {
                spans.push_back({c == u'*' ? Kind::Bold : Kind::Struck, i, close + 2 - i, 2});
                i = close + 2;
                continue;
            }
            i += 2;
            continue;
        } else if (c == u'*' || (c == u'_' && (i == 0 || !isWordCharacter(line[i - 1])))) {
            const qsizetype close = closingMarker(line, i, line.mid(i, 1));
            if (close > 0) {
                spans.push_back({Kind::Italic, i, close + 1 - i, 1});
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    return spans;
}

} // namespace

LineMarkup LineMarkup::parse(QStringView line)
{
    LineMarkup markup;
    while (markup.indent < line.size() && isBlank(line[markup.indent]))
        ++markup.indent;
    QStringView rest = line.mid(markup.indent);
    if (markup.indent == 0) {
        markup.headingLevel = headingLevelOf(line);
        if (markup.headingLevel > 0) {
            markup.marker = Marker::Heading;
            markup.markerLength = markup.headingLevel + 1;
        }
    }
    if (markup.marker == Marker::None)
        markup.markerLength = listMarkerLength(rest, markup.number, markup.marker);
    markup.contentStart = markup.indent + markup.markerLength;
    bool ticked = false;
    if (markup.marker != Marker::Heading && isCheckbox(line.mid(markup.contentStart), ticked)) {
        markup.checkbox = markup.contentStart;
        markup.ticked = ticked;
        markup.contentStart = std::min(line.size(), markup.checkbox + 4);
    }
    markup.spans = emphasis(line, markup.contentStart);
    return markup;
}

LineMarkup LineMarkup::parseContinuation(QStringView text)
{
    LineMarkup markup;
    markup.spans = emphasis(text, 0);
    return markup;
}

QString LineMarkup::nextItemPrefix(QStringView line) const
{
    QString prefix = line.left(indent).toString();
    if (marker == Marker::Bullet)
        prefix += line.mid(indent, markerLength);
    else if (marker == Marker::Number)
        prefix += QString::number(number + 1) + QStringLiteral(". ");
    if (isChecklistItem())
        prefix += QStringLiteral("[ ] ");
    return prefix;
}

const LineMarkup::Span *LineMarkup::spanAt(qsizetype position, Span::Kind kind) const
{
    for (const Span &span : spans) {
        if (span.kind == kind && position >= span.start && position <= span.start + span.length)
            return &span;
    }
    return nullptr;
}
