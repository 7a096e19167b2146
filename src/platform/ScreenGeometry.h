#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

class QWidget;

// The one place that converts between Qt's global coordinates (origin top-left of the
// virtual desktop, y downwards) and the note record's coordinates (origin at the bottom-left
// of the primary screen, y upwards; a frame's origin is its bottom-left corner).
class ScreenGeometry
{
public:
    static QRectF toBottomLeft(const QRect &topLeftGlobal);
    static QRect toTopLeft(const QRectF &bottomLeftFrame);

    // The window's frame in record coordinates.
    static QRectF frameOf(const QWidget *window);
    // The frame of the screen the window is on, in record coordinates; nullopt with no screen.
    static std::optional<QRectF> screenFrameOf(const QWidget *window);
    // A frame that no screen shows moved onto the nearest screen's available area; any other
    // frame comes back unchanged. Both in record coordinates.
    static QRectF keptOnScreen(const QRectF &frame);
};
