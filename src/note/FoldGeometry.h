#pragma once

#include <QRectF>

// The arithmetic of folding a note to its title strip and unfolding it again. Frames are in
// record coordinates (origin bottom-left, y upwards), so a frame's y is its bottom edge. Every
// coordinate of a new frame passes through a 32-bit float, as stored notes expect.
class FoldGeometry
{
public:
    struct Fold {
        QRectF frame;
        float expandedHeight;
    };

    // The title strip's height: what the window has beyond the body (the whole window when
    // there is no body, i.e. bodyHeight 0).
    static float titleStripHeight(const QRectF &frame, double bodyHeight);
    // Shrinks the frame to the title strip, keeping the top edge, and gives the height to
    // unfold to later.
    static Fold foldedFrame(const QRectF &frame, double bodyHeight);
    // Grows a folded frame downwards by the stored height.
    static QRectF unfoldedFrame(const QRectF &frame, double bodyHeight, float expandedHeight);
};
