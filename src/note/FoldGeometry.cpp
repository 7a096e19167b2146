#include "FoldGeometry.h"

namespace {

QRectF throughFloat(double x, double y, double width, double height) {
    return QRectF(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                  static_cast<float>(height));
}

} // namespace

float FoldGeometry::titleStripHeight(const QRectF &frame, double bodyHeight) {
    return static_cast<float>(frame.height() - bodyHeight);
}

FoldGeometry::Fold FoldGeometry::foldedFrame(const QRectF &frame, double bodyHeight) {
    const float strip = titleStripHeight(frame, bodyHeight);
    const float expanded = static_cast<float>(frame.height() - strip);
    return {throughFloat(frame.x(), frame.y() + bodyHeight, frame.width(), strip), expanded};
}

QRectF FoldGeometry::unfoldedFrame(const QRectF &frame, double bodyHeight, float expandedHeight) {
    const float strip = titleStripHeight(frame, bodyHeight);
    const float height = expandedHeight + strip;
    return throughFloat(frame.x(), frame.y() - expandedHeight, frame.width(), height);
}
