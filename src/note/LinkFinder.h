#pragma once

#include <QStringView>
#include <QUrl>

#include <optional>
#include <vector>

// Finds what a line of a note links to: web, mail and file addresses written out
// ("https://…", "mailto:…", "file:///…") and bare e-mail addresses.
class LinkFinder
{
public:
    struct Link {
        qsizetype start = 0;
        qsizetype length = 0;
        QUrl url;
    };

    // The links of one line, in order, none overlapping.
    static std::vector<Link> find(QStringView line);
    // The link that covers `position` of the line, if any.
    static std::optional<Link> at(QStringView line, qsizetype position);
};
