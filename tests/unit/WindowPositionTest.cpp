#include "store/WindowPosition.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Placement = WindowPosition::Placement;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const QSizeF screen(1000, 800);

void expectSize(std::optional<QSizeF> actual, QSizeF expected)
{
    ASSERT_TRUE(actual.has_value());
    EXPECT_DOUBLE_EQ(actual->width(), expected.width());
    EXPECT_DOUBLE_EQ(actual->height(), expected.height());
}

void expectPlacement(const Placement &actual, Placement::Kind kind, const QRectF &frame)
{
    ASSERT_EQ(actual.kind, kind);
    if (kind == Placement::KeepLayoutFrame)
        return;
    EXPECT_NEAR(actual.frame.x(), frame.x(), 1e-9);
    EXPECT_NEAR(actual.frame.y(), frame.y(), 1e-9);
    if (kind == Placement::SetFrame) {
        EXPECT_DOUBLE_EQ(actual.frame.width(), frame.width());
        EXPECT_DOUBLE_EQ(actual.frame.height(), frame.height());
    }
}

TEST(WindowPositionWritingTest, RecordsTheEdgesNearestTheScreenSides)
{
    struct Case {
        const char *label;
        QRectF frame;
        QSizeF expected;
    };
    const Case cases[] = {
        {"lower left: left and bottom edges", {100, 100, 200, 100}, {0.1, 0.125}},
        {"upper right: right and top edges", {700, 600, 200, 100}, {0.9, 0.875}},
        {"lower right", {700, 100, 200, 100}, {0.9, 0.125}},
        {"upper left", {100, 600, 200, 100}, {0.1, 0.875}},
        // A centre exactly at half the screen is not beyond it.
        {"centre exactly in the middle", {400, 350, 200, 100}, {0.4, 0.4375}},
        {"centre just beyond the middle", {400.5, 350.5, 200, 100}, {0.6005, 0.563125}},
        {"partly off the lower left", {-50, -20, 100, 100}, {-0.05, -0.025}},
        {"beyond the upper right", {1100, 900, 100, 100}, {1.2, 1.25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        expectSize(WindowPosition::relativePositionFor(c.frame, screen), c.expected);
    }
}

TEST(WindowPositionWritingTest, AScreenWithoutWidthOrHeightGivesNoRelativePosition)
{
    const QRectF frame(100, 100, 200, 100);
    EXPECT_FALSE(WindowPosition::relativePositionFor(frame, QSizeF(0, 800)));
    EXPECT_FALSE(WindowPosition::relativePositionFor(frame, QSizeF(1000, 0)));
    EXPECT_FALSE(WindowPosition::relativePositionFor(frame, QSizeF(0, 0)));
}

TEST(WindowPositionReadingTest, PlacesTheWindowFromWhatTheRecordHolds)
{
    // Presence and value of each key, as the record yields them.
    struct Key {
        bool present;
        std::optional<QSizeF> size;
    };
    struct Case {
        const char *label;
        Key relative;
        Key winSize;
        bool originPresent;
        std::optional<QPointF> origin;
        QSizeF screen;
        Placement::Kind kind;
        QRectF frame;
    };
    const Key none{false, std::nullopt};
    const Key unreadable{true, std::nullopt};
    const QPointF origin(10, 20);
    const Case cases[] = {
        {"nothing: the layout stays",
         none,
         none,
         false,
         {},
         screen,
         Placement::KeepLayoutFrame,
         {}},
        {"origin only", none, none, true, origin, screen, Placement::MoveOrigin, {10, 20, 0, 0}},
        {"origin ignores a winSize",
         none,
         {true, QSizeF(300, 300)},
         true,
         origin,
         screen,
         Placement::MoveOrigin,
         {10, 20, 0, 0}},
        {"unreadable origin",
         none,
         none,
         true,
         std::nullopt,
         screen,
         Placement::KeepLayoutFrame,
         {}},
        {"unreadable relativePosition does not fall back to origin",
         unreadable,
         {true, QSizeF(200, 100)},
         true,
         origin,
         screen,
         Placement::KeepLayoutFrame,
         {}},
        {"no winSize: origin moves, no edge correction",
         {true, QSizeF(0.9, 0.875)},
         none,
         true,
         origin,
         screen,
         Placement::MoveOrigin,
         {900, 700, 0, 0}},
        {"unreadable winSize: 400 x 400, no edge correction",
         {true, QSizeF(0.9, 0.875)},
         unreadable,
         false,
         {},
         screen,
         Placement::SetFrame,
         {900, 700, 400, 400}},
        {"left and bottom edges",
         {true, QSizeF(0.1, 0.125)},
         {true, QSizeF(200, 100)},
         false,
         {},
         screen,
         Placement::SetFrame,
         {100, 100, 200, 100}},
        {"right and top edges",
         {true, QSizeF(0.9, 0.875)},
         {true, QSizeF(200, 100)},
         true,
         origin,
         screen,
         Placement::SetFrame,
         {700, 600, 200, 100}},
        {"right and bottom edges",
         {true, QSizeF(0.9, 0.125)},
         {true, QSizeF(200, 100)},
         false,
         {},
         screen,
         Placement::SetFrame,
         {700, 100, 200, 100}},
        {"exactly 0.5 is a left and bottom edge",
         {true, QSizeF(0.5, 0.5)},
         {true, QSizeF(200, 100)},
         false,
         {},
         screen,
         Placement::SetFrame,
         {500, 400, 200, 100}},
        {"no screen: fractions of nothing",
         {true, QSizeF(0.9, 0.2)},
         {true, QSizeF(200, 100)},
         false,
         {},
         QSizeF(0, 0),
         Placement::SetFrame,
         {-200, 0, 200, 100}},
        // Damaged numbers read as unreadable values.
        {"relativePosition not finite",
         {true, QSizeF(nan, 0.5)},
         {true, QSizeF(200, 100)},
         true,
         origin,
         screen,
         Placement::KeepLayoutFrame,
         {}},
        {"winSize not finite",
         {true, QSizeF(0.1, 0.125)},
         {true, QSizeF(inf, 100)},
         false,
         {},
         screen,
         Placement::SetFrame,
         {100, 100, 400, 400}},
        {"winSize negative",
         {true, QSizeF(0.1, 0.125)},
         {true, QSizeF(-5, 100)},
         false,
         {},
         screen,
         Placement::SetFrame,
         {100, 100, 400, 400}},
        {"origin not finite",
         none,
         none,
         true,
         QPointF(nan, 3),
         screen,
         Placement::KeepLayoutFrame,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Placement placement = WindowPosition::placementFromRecord(
            c.relative.present, c.relative.size, c.winSize.present, c.winSize.size, c.originPresent,
            c.origin, c.screen);
        expectPlacement(placement, c.kind, c.frame);
    }
}

const QRectF roundTripFrames[] = {
    {100, 100, 200, 100}, {700, 600, 200, 100},   {700, 100, 250, 300},
    {100, 600, 300, 150}, {400, 350, 200, 100},   {400.5, 350.5, 200, 100},
    {-50, -20, 100, 100}, {999.25, 799.75, 1, 1}, {0, 0, 1000, 800},
};

Placement placeFromSavedFrame(const QRectF &frame, QSizeF savedOn, QSizeF openedOn)
{
    const std::optional<QSizeF> relative = WindowPosition::relativePositionFor(frame, savedOn);
    return WindowPosition::placementFromRecord(true, relative, true, frame.size(), true,
                                               frame.topLeft(), openedOn);
}

TEST(WindowPositionRoundTripTest, TheSameScreenGetsTheSameFrameBack)
{
    for (const QRectF &frame : roundTripFrames) {
        SCOPED_TRACE(testing::Message() << frame.x() << "," << frame.y());
        expectPlacement(placeFromSavedFrame(frame, screen, screen), Placement::SetFrame, frame);
    }
}

TEST(WindowPositionRoundTripTest, AnotherScreenKeepsTheAnchoredEdgesAtTheirFraction)
{
    const QSizeF bigger(2000, 1600);
    for (const QRectF &frame : roundTripFrames) {
        SCOPED_TRACE(testing::Message() << frame.x() << "," << frame.y());
        const Placement placement = placeFromSavedFrame(frame, screen, bigger);
        ASSERT_EQ(placement.kind, Placement::SetFrame);
        EXPECT_EQ(placement.frame.size(), frame.size());
        const bool rightAnchored = frame.center().x() > screen.width() / 2;
        const bool topAnchored = frame.center().y() > screen.height() / 2;
        const double edgeX = rightAnchored ? placement.frame.right() : placement.frame.left();
        const double savedEdgeX = rightAnchored ? frame.right() : frame.left();
        const double edgeY = topAnchored ? placement.frame.bottom() : placement.frame.top();
        const double savedEdgeY = topAnchored ? frame.bottom() : frame.top();
        EXPECT_NEAR(edgeX / bigger.width(), savedEdgeX / screen.width(), 1e-12);
        EXPECT_NEAR(edgeY / bigger.height(), savedEdgeY / screen.height(), 1e-12);
    }
}

} // namespace
