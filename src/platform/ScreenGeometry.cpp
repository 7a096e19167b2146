#include "ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QRect primaryGeometry()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

// Far beyond any desktop, yet safe to add and subtract in int.
constexpr double pixelLimit = 1 << 28;

int toPixel(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, -pixelLimit, pixelLimit)));
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

bool overlaps(const QRectF &frame, const QRectF &screen)
{
    if (frame.isEmpty()) // a degenerate frame is shown where its corner is
        return screen.contains(frame.topLeft());
    return frame.intersects(screen);
}

double distanceBetween(const QRectF &a, const QRectF &b)
{
    const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// Keeps the size unless it exceeds the area, then slides the frame just far enough inside.
QRectF movedInto(const QRectF &frame, const QRectF &area)
{
    const double width = std::clamp(finiteOr(frame.width(), area.width()), 0.0, area.width());
    const double height = std::clamp(finiteOr(frame.height(), area.height()), 0.0, area.height());
    const double x =
        std::clamp(finiteOr(frame.x(), area.left()), area.left(), area.right() - width);
    const double y =
        std::clamp(finiteOr(frame.y(), area.top()), area.top(), area.bottom() - height);
    return QRectF(x, y, width, height);
}

} // namespace

QRectF ScreenGeometry::toBottomLeft(const QRect &topLeftGlobal)
{
    const QRect primary = primaryGeometry();
    const double x = topLeftGlobal.x() - primary.x();
    const double y = (double(primary.y()) + primary.height()) -
                     (double(topLeftGlobal.y()) + topLeftGlobal.height());
    return QRectF(x, y, topLeftGlobal.width(), topLeftGlobal.height());
}

QRect ScreenGeometry::toTopLeft(const QRectF &bottomLeftFrame)
{
    const QRect primary = primaryGeometry();
    const double x = bottomLeftFrame.x() + primary.x();
    const double y =
        (double(primary.y()) + primary.height()) - (bottomLeftFrame.y() + bottomLeftFrame.height());
    return QRect(toPixel(x), toPixel(y), toPixel(bottomLeftFrame.width()),
                 toPixel(bottomLeftFrame.height()));
}

QRectF ScreenGeometry::frameOf(const QWidget *window)
{
    if (!window)
        return {};
    return toBottomLeft(window->geometry());
}

std::optional<QRectF> ScreenGeometry::screenFrameOf(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    return toBottomLeft(screen->geometry());
}

QRectF ScreenGeometry::keptOnScreen(const QRectF &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const QScreen *screen : screens) {
        const QRectF screenFrame = toBottomLeft(screen->geometry());
        if (overlaps(frame, screenFrame))
            return frame;
        const double distance = distanceBetween(frame, screenFrame);
        if (!nearest || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return frame;
    return movedInto(frame, toBottomLeft(nearest->availableGeometry()));
}
