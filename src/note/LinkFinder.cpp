/*
 * Finds web, mail and file links in one line of text by scanning it left to right. Where a
 * character could begin a scheme, it tries a written-out address; at an "@", it tries a bare
 * e-mail address. Each found link is recorded, and the scan resumes after its end, so the links
 * come in order and never overlap. `at` runs the whole scan again and returns the link whose range
 * holds the position.
 */
#include "LinkFinder.h"

#include <QLatin1StringView>

#include <array>
#include <optional>

namespace {

constexpr std::array<QLatin1StringView, 4> schemes{
    QLatin1StringView("https://"), QLatin1StringView("http://"), QLatin1StringView("mailto:"),
    QLatin1StringView("file://")};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool endsAddress(QChar c)
{
    return c.isSpace() || c == u'<' || c == u'>' || c == u'"' || c == u'`';
}

// Punctuation that closes a sentence rather than the address: "see https://a.org/x."
qsizetype withoutTrailingPunctuation(QStringView line, qsizetype start, qsizetype end)
{
    while (end > start) {
        const QChar last = line.at(end - 1);
        if (QStringView(u".,;:!?'*~").contains(last)) {
            --end;
            continue;
        }
        // A closing bracket belongs to the address only when the address opened it too.
        const QChar open = last == u')' ? u'(' : last == u']' ? u'[' : QChar();
        if (!open.isNull()) {
            const QStringView address = line.mid(start, end - start);
            // Example: the text after the scheme is "a.org/x_(y))". It has one "(" and two ")", so
            // the last ")" is dropped. Then "a.org/x_(y)" is balanced and kept.
            if (address.count(open) < address.count(last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

std::optional<LinkFinder::Link> addressAt(QStringView line, qsizetype start)
{
    if (start > 0 && isWordCharacter(line.at(start - 1)))
        return std::nullopt;
    for (const QLatin1StringView scheme : schemes) {
        if (!line.mid(start).startsWith(scheme, Qt::CaseInsensitive))
            continue;
        qsizetype end = start + scheme.size();
        while (end < line.size() && !endsAddress(line.at(end)))
            ++end;
        end = withoutTrailingPunctuation(line, start + scheme.size(), end);
        // A scheme alone ("http://") goes nowhere; a file address goes on with its path.
        const qsizetype rest = start + scheme.size();
        const bool isFile = scheme == QLatin1StringView("file://");
        if (end == rest || (!isFile && !line.at(rest).isLetterOrNumber()))
            return std::nullopt;
        // A span that QUrl still finds invalid, even in tolerant mode, is no link.
        const QUrl url(line.mid(start, end - start).toString(), QUrl::TolerantMode);
        if (!url.isValid())
            return std::nullopt;
        return LinkFinder::Link{start, end - start, url};
    }
    return std::nullopt;
}

bool isLocalPartCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringView(u"._%+-").contains(c);
}

bool isDomainCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'.';
}

// An e-mail address around the "@" at `at`: a local part, and a domain of at least two
// labels whose last one is letters only.
std::optional<LinkFinder::Link> mailAddressAround(QStringView line, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && isLocalPartCharacter(line.at(start - 1)))
        --start;
    while (start < at && !line.at(start).isLetterOrNumber())
        ++start;
    qsizetype end = at + 1;
    while (end < line.size() && isDomainCharacter(line.at(end)))
        ++end;
    while (end > at + 1 && !line.at(end - 1).isLetterOrNumber())
        --end;
    if (start == at || end == at + 1)
        return std::nullopt;
    const QStringView domain = line.mid(at + 1, end - at - 1);
    const qsizetype dot = domain.lastIndexOf(u'.');
    // The domain needs a dot that is not its first character, and no empty label: "a@.org" and
    // "a@b..org" fail.
    if (dot <= 0 || domain.contains(QStringLiteral("..")))
        return std::nullopt;
    const QStringView topLevel = domain.mid(dot + 1);
    if (topLevel.size() < 2)
        return std::nullopt;
    for (const QChar c : topLevel) {
        if (!c.isLetter())
            return std::nullopt;
    }
    const QString address = line.mid(start, end - start).toString();
    return LinkFinder::Link{start, end - start, QUrl(QStringLiteral("mailto:") + address)};
}

} // namespace

std::vector<LinkFinder::Link> LinkFinder::find(QStringView line)
{
    std::vector<Link> links;
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        // Only these letters begin a scheme, so addressAt is tried only at them.
        if (c == u'h' || c == u'H' || c == u'm' || c == u'M' || c == u'f' || c == u'F') {
            if (const std::optional<Link> link = addressAt(line, i)) {
                links.push_back(*link);
                i = link->start + link->length;
                continue;
            }
        }
        if (c == u'@') {
            if (const std::optional<Link> link = mailAddressAround(line, i)) {
                const qsizetype previousEnd =
                    links.empty() ? 0 : links.back().start + links.back().length;
                // A mail address that reaches back into the link before it is dropped, which keeps
                // the list free of overlaps.
                if (link->start >= previousEnd) {
                    links.push_back(*link);
                    i = link->start + link->length;
                    continue;
                }
            }
        }
        ++i;
    }
    return links;
}

std::optional<LinkFinder::Link> LinkFinder::at(QStringView line, qsizetype position)
{
    for (const Link &link : find(line)) {
        // The range is half-open, so the position just past a link's last character is outside it.
        if (position >= link.start && position < link.start + link.length)
            return link;
    }
    return std::nullopt;
}
