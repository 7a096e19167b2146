#include "WindowPosition.h"

#include <cmath>

namespace {

constexpr double unreadableWinSizeSide = 400.0;

// The fraction of one axis: the far edge when the window's centre lies beyond the middle,
// the near edge otherwise.
double anchorFraction(double position, double length, double screenLength)
{
    if (screenLength * 0.5 < position + length * 0.5)
        return (position + length) / screenLength;
    return position / screenLength;
}

// A damaged record may hold infinities or NaN; they place nothing.
bool isFinite(QSizeF size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

std::optional<QSizeF> usableWinSize(std::optional<QSizeF> winSize)
{
    if (!winSize || !isFinite(*winSize) || winSize->width() < 0 || winSize->height() < 0)
        return std::nullopt;
    return winSize;
}

} // namespace

std::optional<QSizeF> WindowPosition::relativePositionFor(const QRectF &frame, QSizeF screenSize)
{
    const double sw = screenSize.width();
    const double sh = screenSize.height();
    if (!(sw > 0) || !(sh > 0))
        return std::nullopt;
    return QSizeF(anchorFraction(frame.x(), frame.width(), sw),
                  anchorFraction(frame.y(), frame.height(), sh));
}

WindowPosition::Placement WindowPosition::placementFromRecord(
    bool relativePositionPresent, std::optional<QSizeF> relativePosition, bool winSizePresent,
    std::optional<QSizeF> winSize, [[maybe_unused]] bool originPresent,
    std::optional<QPointF> origin, QSizeF screenSize)
{
    if (relativePositionPresent || relativePosition) {
        if (!relativePosition || !isFinite(*relativePosition))
            return {};
        const double rx = relativePosition->width();
        const double ry = relativePosition->height();
        double x = screenSize.width() * rx;
        double y = screenSize.height() * ry;
        if (!winSizePresent && !winSize)
            return {Placement::MoveOrigin, QRectF(x, y, 0, 0)};
        const std::optional<QSizeF> size = usableWinSize(winSize);
        if (!size) {
            return {Placement::SetFrame,
                    QRectF(x, y, unreadableWinSizeSide, unreadableWinSizeSide)};
        }
        if (rx > 0.5)
            x -= size->width();
        if (ry > 0.5)
            y -= size->height();
        return {Placement::SetFrame, QRectF(QPointF(x, y), *size)};
    }
    // An "origin" that does not read is as good as none.
    if (origin && isFinite(*origin))
        return {Placement::MoveOrigin, QRectF(*origin, QSizeF(0, 0))};
    return {};
}

bool WindowPosition::recordHoldsFrame(const QRectF &frame, QSizeF screenSize,
                                      bool relativePositionPresent,
                                      std::optional<QSizeF> relativePosition, bool winSizePresent,
                                      std::optional<QSizeF> winSize, bool originPresent,
                                      std::optional<QPointF> origin)
{
    // A record that lacks one of them is written once with all three, so that a note placed
    // by its "origin" alone follows the screen's edges from its next launch on.
    if (!originPresent || !winSizePresent || !relativePositionPresent)
        return false;
    return origin == frame.topLeft() && winSize == frame.size() &&
           relativePosition == relativePositionFor(frame, screenSize);
}
