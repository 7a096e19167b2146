#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// What the characters of one line of a note mean when it is shown formatted: a list or
// checklist marker at its start, a heading, and emphasis inside it. The line itself is never
// changed by reading it.
class LineMarkup
{
public:
    enum class Marker { None, Bullet, Number, Heading };

    struct Span {
        enum class Kind { Bold, Italic, Struck, Code };
        Kind kind;
        qsizetype start;        // of the opening marker
        qsizetype length;       // both markers included
        qsizetype markerLength; // of each marker
    };

    static LineMarkup parse(QStringView line);
    // The markup of text that goes on a line begun before it: emphasis, and no marker.
    static LineMarkup parseContinuation(QStringView text);

    bool isListItem() const
    {
        return marker == Marker::Bullet || marker == Marker::Number || isChecklistItem();
    }
    bool isChecklistItem() const { return checkbox >= 0; }
    // What a new item after this one starts with: the same indent and kind of marker, the next
    // number, an unticked box.
    QString nextItemPrefix(QStringView line) const;
    // The span of `kind` around `position`, markers included.
    const Span *spanAt(qsizetype position, Span::Kind kind) const;

    qsizetype indent = 0; // leading blanks
    Marker marker = Marker::None;
    qsizetype markerLength = 0; // the marker and the blank after it
    qint64 number = 0;
    int headingLevel = 0;
    qsizetype checkbox = -1; // of the "[" of "[ ]" or "[x]"
    bool ticked = false;
    qsizetype contentStart = 0; // after indent, marker and box
    std::vector<Span> spans;
};
