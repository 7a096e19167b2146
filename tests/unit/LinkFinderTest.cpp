#include "QStringPrinter.h"

#include "note/LinkFinder.h"

#include <gtest/gtest.h>

// Each line with the part that must be found as a link and where it leads; an empty part
// means the line holds no link.
TEST(LinkFinder, FindsAddressesWhereTheyAreWrittenAndNowhereElse)
{
    const struct {
        const char *line;
        const char *link;
        const char *url;
    } cases[] = {
        {"see https://example.org/a?b=c#d now", "https://example.org/a?b=c#d",
         "https://example.org/a?b=c#d"},
        {"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG", "http://example.org"},
        {"(at http://example.org/wiki/Foo_(bar))", "http://example.org/wiki/Foo_(bar)",
         "http://example.org/wiki/Foo_(bar)"},
        {"ends a sentence: https://example.org.", "https://example.org", "https://example.org"},
        {"in brackets (https://example.org), then", "https://example.org", "https://example.org"},
        {"mailto:anna@example.org?subject=hi", "mailto:anna@example.org?subject=hi",
         "mailto:anna@example.org?subject=hi"},
        {"file:///home/anna/plan.txt", "file:///home/anna/plan.txt", "file:///home/anna/plan.txt"},
        {"write to anna.b+notes@mail.example.org today", "anna.b+notes@mail.example.org",
         "mailto:anna.b+notes@mail.example.org"},
        {"<anna@example.org>", "anna@example.org", "mailto:anna@example.org"},
        {"a scheme alone: http:// and https://", "", ""},
        {"a word before the scheme: xhttps://example.org", "", ""},
        {"no top-level domain: anna@localhost, anna@example.o", "", ""},
        {"a price: @ 3.50, a handle @anna", "", ""},
        {"ftp://example.org is not offered", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        const std::vector<LinkFinder::Link> links = LinkFinder::find(line);
        if (QByteArray(c.link).isEmpty()) {
            EXPECT_TRUE(links.empty());
            continue;
        }
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(line.mid(links[0].start, links[0].length), QString::fromUtf8(c.link));
        EXPECT_EQ(links[0].url, QUrl(QString::fromUtf8(c.url)));
    }
}

// A mail address inside a web address is part of it, and two links on a line are both found.
TEST(LinkFinder, SeveralLinksOnALineStayApart)
{
    const QString line = QStringLiteral("https://anna@example.org/x or bob@example.com");
    const std::vector<LinkFinder::Link> links = LinkFinder::find(line);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(line.mid(links[0].start, links[0].length), "https://anna@example.org/x");
    EXPECT_EQ(links[1].url, QUrl("mailto:bob@example.com"));
    EXPECT_FALSE(LinkFinder::at(line, 26).has_value()); // the blank between them
    EXPECT_EQ(LinkFinder::at(line, 30)->url, QUrl("mailto:bob@example.com"));
}
