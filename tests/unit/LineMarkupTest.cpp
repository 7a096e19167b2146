#include "QStringPrinter.h"

#include "note/LineMarkup.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The emphasis of a line written as "kind:text" for each span, e.g. "B:**bold**".
QStringList spansOf(const QString &line)
{
    QStringList found;
    for (const LineMarkup::Span &span : LineMarkup::parse(line).spans) {
        const char *kind = span.kind == LineMarkup::Span::Kind::Bold     ? "B"
                           : span.kind == LineMarkup::Span::Kind::Italic ? "I"
                           : span.kind == LineMarkup::Span::Kind::Struck ? "S"
                                                                         : "C";
        found << QString::fromLatin1(kind) + u':' + line.mid(span.start, span.length);
    }
    return found;
}

} // namespace

TEST(LineMarkup, ListAndChecklistMarkersAreReadAtTheStartOfALine)
{
    const struct {
        const char *line;
        LineMarkup::Marker marker;
        qsizetype checkbox;
        bool ticked;
        qsizetype contentStart;
        const char *next;
    } cases[] = {
        {"[ ] milk", LineMarkup::Marker::None, 0, false, 4, "[ ] "},
        {"[x] milk", LineMarkup::Marker::None, 0, true, 4, "[ ] "},
        {"- [X] milk", LineMarkup::Marker::Bullet, 2, true, 6, "- [ ] "},
        {"  * [ ]", LineMarkup::Marker::Bullet, 4, false, 7, "  * [ ] "},
        {"\u2022 tea", LineMarkup::Marker::Bullet, -1, false, 2, "\u2022 "},
        {"9. nine", LineMarkup::Marker::Number, -1, false, 3, "10. "},
        {"## Heading", LineMarkup::Marker::Heading, -1, false, 3, ""},
        {"[] not a box", LineMarkup::Marker::None, -1, false, 0, ""},
        {"[ ]x not a box", LineMarkup::Marker::None, -1, false, 0, ""},
        {"-no blank", LineMarkup::Marker::None, -1, false, 0, ""},
        {"3.5 is a number", LineMarkup::Marker::None, -1, false, 0, ""},
        {"#hashtag", LineMarkup::Marker::None, -1, false, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        const LineMarkup markup = LineMarkup::parse(line);
        EXPECT_EQ(markup.marker, c.marker);
        EXPECT_EQ(markup.checkbox, c.checkbox);
        EXPECT_EQ(markup.ticked, c.ticked);
        EXPECT_EQ(markup.contentStart, c.contentStart);
        if (markup.isListItem()) {
            EXPECT_EQ(markup.nextItemPrefix(line), QString::fromUtf8(c.next));
        }
    }
}

TEST(LineMarkup, EmphasisNeedsMarkersThatHugTheirText)
{
    const struct {
        const char *line;
        QStringList spans;
    } cases[] = {
        {"a **bold** b", {"B:**bold**"}},
        {"*it* and _it_", {"I:*it*", "I:_it_"}},
        {"~~gone~~ `co*de*`", {"S:~~gone~~", "C:`co*de*`"}},
        {"* bullet *not italic*", {"I:*not italic*"}},
        {"2 * 3 * 4", {}},
        {"snake_case_name", {}},
        {"** spaced **", {}},
        {"``", {}},
        {"**open only", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(spansOf(QString::fromUtf8(c.line)), c.spans);
    }
}
