#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The arithmetic between a window frame and the record's "origin", "relativePosition" and
// "winSize", all in record coordinates (bottom-left origin, y upwards).
class WindowPosition
{
public:
    // (rx, ry): the edges nearest the screen's sides as fractions of the screen's size.
    // nullopt when the screen has no width or height.
    static std::optional<QSizeF> relativePositionFor(const QRectF &frame, QSizeF screenSize);

    struct Placement {
        enum Kind { KeepLayoutFrame, MoveOrigin, SetFrame } kind = KeepLayoutFrame;
        QRectF frame; // the origin for MoveOrigin, the whole frame for SetFrame
    };
    // Where a window goes given what the record holds; nullopt values are missing or
    // unreadable keys, `winSizePresent` tells a missing "winSize" from an unreadable one.
    static Placement placementFromRecord(bool relativePositionPresent,
                                         std::optional<QSizeF> relativePosition,
                                         bool winSizePresent, std::optional<QSizeF> winSize,
                                         bool originPresent, std::optional<QPointF> origin,
                                         QSizeF screenSize);

    // Whether saving `frame` would write back the record's position keys as they are: all
    // three present, each reading and equal to what the frame gives on a screen of
    // `screenSize`.
    static bool recordHoldsFrame(const QRectF &frame, QSizeF screenSize,
                                 bool relativePositionPresent,
                                 std::optional<QSizeF> relativePosition, bool winSizePresent,
                                 std::optional<QSizeF> winSize, bool originPresent,
                                 std::optional<QPointF> origin);
};
