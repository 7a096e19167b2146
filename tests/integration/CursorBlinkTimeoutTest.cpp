/*
 * Checks that CursorBlinkTimeout sets the application's cursor flash time to zero after a quiet
 * stretch with no input, and sets it back as soon as a key or click comes. It also checks that it
 * restores the flash time it found when it is destroyed. Each test counts the text view's paints,
 * since a blinking cursor keeps repainting and a still one does not.
 */
#include "platform/CursorBlinkTimeout.h"

#include "Eventually.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Counts the paints of a widget: a blinking cursor repaints its text view again and again.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every paint through; the filter only counts.
        return false;
    }
};

class CursorBlinkTimeoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QGuiApplication::styleHints()->setCursorFlashTime(200);
        view.setPlainText(QStringLiteral("a note"));
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        ASSERT_EVENTUALLY(view.hasFocus());
    }
    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }

    // Paints of the text view over a stretch of time with nothing typed.
    int paintsWhileQuiet(std::chrono::milliseconds stretch)
    {
        PaintCounter counter(view.viewport());
        QTest::qWait(int(stretch.count()));
        return counter.paints;
    }

    // Read when the fixture is built, before SetUp sets 200 ms, so TearDown restores the desktop's
    // own value.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QPlainTextEdit view;
};

} // namespace

TEST_F(CursorBlinkTimeoutTest, TheCursorStopsBlinkingAfterTheQuietTimeAndStartsAgainOnTyping)
{
    const CursorBlinkTimeout timeout(300ms);
    EXPECT_GE(paintsWhileQuiet(250ms), 2) << "the cursor blinks at first";
    ASSERT_EVENTUALLY(!timeout.isBlinking());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    // This wait takes up the one paint that leaves the cursor shown.
    paintsWhileQuiet(50ms); // the cursor is drawn once more, to stay shown
    EXPECT_EQ(paintsWhileQuiet(500ms), 0) << "a still cursor repaints nothing";

    QTest::keyClick(&view, Qt::Key_B);
    EXPECT_TRUE(timeout.isBlinking());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 200);
    EXPECT_GE(paintsWhileQuiet(250ms), 2) << "typing starts the blinking again";
    ASSERT_EVENTUALLY(!timeout.isBlinking()) << "and the next quiet time stops it";
}

TEST_F(CursorBlinkTimeoutTest, InputPutsTheStopOffAndTheEndRestoresTheDesktopsFlashTime)
{
    {
        const CursorBlinkTimeout timeout(400ms);
        // A click every 200 ms, each sooner than the 400 ms quiet time, keeps putting the stop
        // off.
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(200);
            QTest::mouseClick(view.viewport(), Qt::LeftButton);
        }
        EXPECT_TRUE(timeout.isBlinking()) << "800 ms of clicks, none 400 ms apart";
        ASSERT_EVENTUALLY(!timeout.isBlinking());
    }
    // 200 ms is the flash time that SetUp put in place before the timeout was made.
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 200);
}
