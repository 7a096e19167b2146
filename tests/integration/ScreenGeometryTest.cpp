#include "platform/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
         << rect.height() << ")";
}

void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
         << rect.height() << ")";
}

// The offscreen platform has one screen at (0, 0), 800 wide; its height H differs between Qt
// versions, so the expectations are written in terms of it.
class ScreenGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 1);
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        ASSERT_EQ(primary.topLeft(), QPoint(0, 0));
        ASSERT_EQ(primary.width(), 800);
        H = primary.height();
        ASSERT_GE(H, 400);
    }

    int H = 0;
};

TEST_F(ScreenGeometryTest, ConvertsBetweenTopLeftAndBottomLeftCoordinates)
{
    struct Case {
        QRect topLeft;
        QRectF bottomLeft;
    };
    const Case cases[] = {
        {QRect(0, 0, 100, 50), QRectF(0, H - 50, 100, 50)},
        {QRect(100, 200, 300, 100), QRectF(100, H - 300, 300, 100)},
        {QRect(0, 0, 800, H), QRectF(0, 0, 800, H)},
        {QRect(-50, H + 100, 10, 20), QRectF(-50, -120, 10, 20)}, // below and left of the screen
        {QRect(900, -100, 40, 40), QRectF(900, H + 60, 40, 40)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.topLeft.x() << "," << c.topLeft.y());
        EXPECT_EQ(ScreenGeometry::toBottomLeft(c.topLeft), c.bottomLeft);
        EXPECT_EQ(ScreenGeometry::toTopLeft(c.bottomLeft), c.topLeft);
    }
}

TEST_F(ScreenGeometryTest, TopLeftFramesAreRoundedToWholePixels)
{
    // y = H - (20.2 + 49.6) = H - 69.8
    EXPECT_EQ(ScreenGeometry::toTopLeft(QRectF(10.4, 20.2, 100.5, 49.6)),
              QRect(10, H - 70, 101, 50));
    EXPECT_EQ(ScreenGeometry::toTopLeft(QRectF(-10.6, 0, 1, 1)), QRect(-11, H - 1, 1, 1));
}

TEST_F(ScreenGeometryTest, WindowFramesAndScreenFramesUseRecordCoordinates)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(120, 80, 300, 200);
    window.show();
    EXPECT_EQ(ScreenGeometry::frameOf(&window), QRectF(120, H - 280, 300, 200));
    EXPECT_EQ(ScreenGeometry::screenFrameOf(&window), QRectF(0, 0, 800, H));

    EXPECT_EQ(ScreenGeometry::frameOf(nullptr), QRectF());
    EXPECT_FALSE(ScreenGeometry::screenFrameOf(nullptr).has_value());
}

TEST_F(ScreenGeometryTest, OnlyFramesNoScreenShowsAreMovedOntoTheNearestScreen)
{
    const QRectF available =
        ScreenGeometry::toBottomLeft(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_EQ(available, QRectF(0, 0, 800, H));

    struct Case {
        const char *name;
        QRectF frame;
        QRectF kept;
    };
    const Case cases[] = {
        {"inside", QRectF(100, 100, 200, 150), QRectF(100, 100, 200, 150)},
        {"partly off the right edge", QRectF(750, 100, 200, 150), QRectF(750, 100, 200, 150)},
        {"partly below", QRectF(10, -100, 200, 150), QRectF(10, -100, 200, 150)},
        {"far right", QRectF(2000, 100, 200, 150), QRectF(600, 100, 200, 150)},
        {"far left and high", QRectF(-900, 5000, 200, 150), QRectF(0, H - 150, 200, 150)},
        {"just past the top", QRectF(300, H, 200, 150), QRectF(300, H - 150, 200, 150)},
        {"just past the left", QRectF(-200, 10, 200, 150), QRectF(0, 10, 200, 150)},
        {"larger than the screen", QRectF(-3000, -3000, 1000, H + 100), QRectF(0, 0, 800, H)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenGeometry::keptOnScreen(c.frame), c.kept);
    }
}
