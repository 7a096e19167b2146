#include "FoldGeometry.h"

namespace {

// GCC 12 at -O2 drops some double-to-float-to-double round trips; the store to a volatile
// float keeps each one.
double toFloat(double value)
{
    const volatile float rounded = static_cast<float>(value);
    return rounded;
}

QRectF throughFloat(double x, double y, double width, double height)
{
    return QRectF(toFloat(x), toFloat(y), toFloat(width), toFloat(height));
}

} // namespace

float FoldGeometry::titleStripHeight(const QRectF &frame, double bodyHeight)
{
    return static_cast<float>(frame.height() - bodyHeight);
}

FoldGeometry::Fold FoldGeometry::foldedFrame(const QRectF &frame, double bodyHeight)
{
    const float strip = titleStripHeight(frame, bodyHeight);
    const float expanded = static_cast<float>(frame.height() - strip);
    return {throughFloat(frame.x(), frame.y() + bodyHeight, frame.width(), strip), expanded};
}

QRectF FoldGeometry::unfoldedFrame(const QRectF &frame, double bodyHeight, float expandedHeight)
{
    const float strip = titleStripHeight(frame, bodyHeight);
    const float height = expandedHeight + strip;
    return throughFloat(frame.x(), frame.y() - expandedHeight, frame.width(), height);
}
