#include "note/FoldGeometry.h"

#include <gtest/gtest.h>

namespace {

double topEdge(const QRectF &frame)
{
    return frame.y() + frame.height();
}

} // namespace

TEST(FoldGeometryTest, FoldKeepsTheTopEdgeAndUnfoldRestoresTheFrame)
{
    // 300 high, a 22-point strip above a 278-point body; y is the bottom edge.
    const QRectF open(100.0, 400.0, 260.0, 300.0);
    const FoldGeometry::Fold fold = FoldGeometry::foldedFrame(open, 278.0);
    EXPECT_EQ(fold.expandedHeight, 278.0f);
    EXPECT_EQ(fold.frame, QRectF(100.0, 678.0, 260.0, 22.0));
    EXPECT_EQ(topEdge(fold.frame), topEdge(open));

    // Folded, the body has followed the window down to 0.
    const QRectF reopened = FoldGeometry::unfoldedFrame(fold.frame, 0.0, fold.expandedHeight);
    EXPECT_EQ(reopened, open);
}

TEST(FoldGeometryTest, UnfoldingWithoutAStoredHeightLeavesTheStrip)
{
    const QRectF folded(40.0, 500.0, 200.0, 22.0);
    EXPECT_EQ(FoldGeometry::unfoldedFrame(folded, 0.0, 0.0f), folded);
}

TEST(FoldGeometryTest, WithoutABodyTheWholeWindowIsTheStrip)
{
    const QRectF frame(10.0, 20.0, 200.0, 150.0);
    EXPECT_EQ(FoldGeometry::titleStripHeight(frame, 0.0), 150.0f);
    const FoldGeometry::Fold fold = FoldGeometry::foldedFrame(frame, 0.0);
    EXPECT_EQ(fold.expandedHeight, 0.0f);
    EXPECT_EQ(fold.frame, frame);
}

TEST(FoldGeometryTest, EveryCoordinatePassesThroughA32BitFloat)
{
    const QRectF frame(0.1, 1000.123456789, 250.3, 300.7);
    const double body = 278.3;

    const FoldGeometry::Fold fold = FoldGeometry::foldedFrame(frame, body);
    const float strip = static_cast<float>(300.7 - body);
    EXPECT_EQ(fold.frame.x(), static_cast<double>(0.1f));
    EXPECT_NE(fold.frame.x(), 0.1);
    EXPECT_EQ(fold.frame.y(), static_cast<double>(static_cast<float>(1000.123456789 + body)));
    EXPECT_EQ(fold.frame.width(), static_cast<double>(250.3f));
    EXPECT_EQ(fold.frame.height(), static_cast<double>(strip));
    EXPECT_EQ(fold.expandedHeight, static_cast<float>(300.7 - static_cast<double>(strip)));

    const QRectF open = FoldGeometry::unfoldedFrame(frame, body, 123.4f);
    EXPECT_EQ(open.y(), static_cast<double>(static_cast<float>(1000.123456789 - 123.4f)));
    EXPECT_EQ(open.height(), static_cast<double>(123.4f + strip));
}
