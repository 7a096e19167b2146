/*
 * Integration tests for a note window's fold and unfold, its mouse handling on the background and
 * the title strip, its frame geometry, its colours and its text view's context menu. Each test
 * starts from a window of 260 by 300 in record coordinates, whose y counts up from the bottom of
 * the screen to the window's bottom edge. The title strip is 22 high and the body fills the rest.
 * SetUp clears the edited flag last, so a test that expects isDocumentEdited() proves that its own
 * action set the flag.
 */
#include "TestEnvironment.h"

#include "note/ColourPalette.h"
#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Record coordinates put y at the bottom edge, so the top edge is y plus height; the fixture's
// frame (200, 300, 260, 300) has its top edge at 600.
double topEdge(const QRectF &frame)
{
    return frame.y() + frame.height();
}

class StickieWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = controller.window();
        // The frame is given in record coordinates, so this places the window's bottom edge 300
        // above the bottom of the screen.
        window->setFrame(QRectF(200.0, 300.0, 260.0, 300.0), true);
        controller.setText(QStringLiteral("Plumber\nTuesday"));
        window->show();
        // Pixel grabs and window-level mouse events need an exposed window, so the test stops here
        // if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        // Showing the window and setting the text may mark the note edited, so the flag is cleared
        // only after events have been processed.
        window->setDocumentEdited(false);
    }

    // A point of the background's rim, outside the text view, in window coordinates.
    QPoint backgroundPoint() const { return window->contentView()->mapTo(window, QPoint(2, 2)); }
    // y = 11 is the middle of the 22-high title strip, and half the width keeps the point clear of
    // the strip's ends and the window's edges.
    QPoint stripPoint() const { return QPoint(window->width() / 2, 11); }

    // Members are built in declaration order, so the environment exists before the controller and
    // outlives it.
    TestEnvironment environment;
    StickieWindowController controller{QStringLiteral("Stickie")};
    StickieWindow *window = nullptr;
};

// grab() renders the widget offscreen, so the colour comes from the widget's own painting and does
// not depend on what lies on screen.
QColor pixelAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

void expectSameColour(const QColor &actual, const QColor &expected)
{
    // Painting goes through 8-bit channels.
    EXPECT_NEAR(actual.red(), expected.red(), 1);
    EXPECT_NEAR(actual.green(), expected.green(), 1);
    EXPECT_NEAR(actual.blue(), expected.blue(), 1);
}

} // namespace

TEST_F(StickieWindowTest, ZoomFoldsToTheStripKeepingTheTopEdgeAndUnfoldsBack)
{
    const QRectF open = window->frame();
    // 278 is the 300-high window minus the 22-high strip.
    ASSERT_EQ(window->body()->height(), 278);

    window->zoom();
    const QRectF folded = window->frame();
    // The top edge is kept, so the folded frame's y moves from 300 to 300 + 300 - 22 = 578.
    EXPECT_EQ(folded.height(), 22.0);
    EXPECT_EQ(topEdge(folded), topEdge(open));
    EXPECT_EQ(folded.x(), open.x());
    EXPECT_EQ(folded.width(), open.width());
    EXPECT_EQ(window->body()->height(), 0);
    EXPECT_TRUE(window->isCollapsed());
    // The body height is remembered as 278 so that the next zoom can restore the full frame.
    EXPECT_EQ(window->expandedHeight(), 278.0f);
    EXPECT_TRUE(window->titleField()->isVisible());
    EXPECT_EQ(window->titleField()->text(), QStringLiteral("Plumber\nTuesday"));
    EXPECT_TRUE(window->isDocumentEdited());

    // The flag is cleared again so that the next expectation is about the unfold alone.
    window->setDocumentEdited(false);
    window->zoom();
    EXPECT_EQ(window->frame(), open);
    EXPECT_EQ(window->body()->height(), 278);
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_FALSE(window->titleField()->isVisible());
    // The folded title line holds the note's text, and it is emptied again once the body shows.
    EXPECT_EQ(window->titleField()->text(), QString(""));
    EXPECT_TRUE(window->isDocumentEdited());
}

TEST_F(StickieWindowTest, ANoteLoadedFoldedWithoutAHeightUnfoldsToItsStrip)
{
    // A strip whose top edge is at 578 + 22 = 600, as a folded note would be saved.
    window->setFrame(QRectF(200.0, 578.0, 260.0, 22.0), true);
    window->setCollapsed(true);
    // A remembered height of 0 gives the unfold no body to restore, so the frame must stay at
    // strip height.
    window->setExpandedHeight(0.0f);

    window->zoom();
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_FALSE(window->titleField()->isVisible());
    EXPECT_EQ(window->frame(), QRectF(200.0, 578.0, 260.0, 22.0));
}

TEST_F(StickieWindowTest, AnimatedFoldEndsFoldedAndReportsOnce)
{
    // A static switch, so it affects every window and must be turned off before the test ends.
    StickieWindow::setFrameAnimationsEnabled(true);
    const QRectF open = window->frame();
    window->zoom();
    // qWaitFor polls with events running until the animation reaches strip height or its default
    // timeout passes.
    const bool settled = QTest::qWaitFor([&] { return window->frame().height() == 22.0; });
    QApplication::processEvents();
    // This runs before the ASSERT below, so a failed wait still leaves animations off for the
    // tests that follow.
    StickieWindow::setFrameAnimationsEnabled(false);

    ASSERT_TRUE(settled);
    // The heights passed on the way down must not have unfolded the note.
    EXPECT_TRUE(window->isCollapsed());
    EXPECT_TRUE(window->titleField()->isVisible());
    EXPECT_EQ(topEdge(window->frame()), topEdge(open));
    EXPECT_TRUE(window->isDocumentEdited());
}

namespace {

// One mouse event of a scripted sequence: its type, its time and its horizontal distance from the
// first press.
struct Click {
    QEvent::Type type;
    int time;    // milliseconds after the first press
    int xOffset; // from the first press
};

// A labelled event sequence and whether it must leave the note folded.
struct ClickCase {
    const char *what;
    std::vector<Click> events;
    bool folds;
};

} // namespace

TEST_F(StickieWindowTest, ExactlyTwoClicksOnTheBackgroundFold)
{
    using E = QEvent;
    const int interval = QApplication::doubleClickInterval();
    // Twenty pixels beyond the platform's double-click distance, so a second press this far away
    // cannot pair with the first.
    const int far = QGuiApplication::styleHints()->mouseDoubleClickDistance() + 20;
    const ClickCase cases[] = {
        {"one click", {{E::MouseButtonPress, 0, 0}, {E::MouseButtonRelease, 40, 0}}, false},
        {"two clicks, second press reported twice",
         {{E::MouseButtonPress, 0, 0},
          {E::MouseButtonRelease, 40, 0},
          {E::MouseButtonPress, 120, 0},
          {E::MouseButtonDblClick, 120, 0},
          {E::MouseButtonRelease, 160, 0}},
         true},
        {"two clicks, second press as a double click only",
         {{E::MouseButtonPress, 0, 0},
          {E::MouseButtonRelease, 40, 0},
          {E::MouseButtonDblClick, 120, 0},
          {E::MouseButtonRelease, 160, 0}},
         true},
        {"three clicks fold once",
         {{E::MouseButtonPress, 0, 0},
          {E::MouseButtonRelease, 30, 0},
          {E::MouseButtonPress, 60, 0},
          {E::MouseButtonDblClick, 60, 0},
          {E::MouseButtonRelease, 90, 0},
          {E::MouseButtonPress, 120, 0},
          {E::MouseButtonRelease, 150, 0}},
         true},
        {"two slow clicks",
         {{E::MouseButtonPress, 0, 0},
          {E::MouseButtonRelease, 40, 0},
          {E::MouseButtonPress, interval + 50, 0},
          {E::MouseButtonRelease, interval + 90, 0}},
         false},
        {"two clicks far apart",
         {{E::MouseButtonPress, 0, 0},
          {E::MouseButtonRelease, 40, 0},
          {E::MouseButtonPress, 120, far},
          {E::MouseButtonRelease, 160, far}},
         false},
    };
    // Clicks land on the body, which passes them on to the background.
    QWidget *target = window->body();
    // Timestamps are synthetic, and each case starts 100000 ms after the previous one, so no press
    // can pair with a click from an earlier case.
    ulong base = 1000000;
    for (const ClickCase &entry : cases) {
        SCOPED_TRACE(entry.what);
        ASSERT_FALSE(window->isCollapsed());
        base += 100000; // far from the previous case
        for (const Click &click : entry.events) {
            const QPoint at(2 + click.xOffset, 2);
            // A release reports no buttons held; a press or double click reports the left button
            // as held.
            const Qt::MouseButtons held =
                click.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            // The event is delivered straight to the body, so the window sees exactly the scripted
            // types and timestamps, including a press and a double click at the same moment.
            QMouseEvent event(click.type, at, target->mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            event.setTimestamp(base + static_cast<ulong>(click.time));
            QApplication::sendEvent(target, &event);
        }
        EXPECT_EQ(window->isCollapsed(), entry.folds);
        // A case that folded is unfolded here, so the ASSERT at the top of the loop holds for the
        // next case.
        if (window->isCollapsed())
            window->zoom();
    }
}

TEST_F(StickieWindowTest, DoubleClickOnTheBackgroundTogglesTheFoldEvenWhenNotActive)
{
    StickieWindowController other(QStringLiteral("Stickie"));
    other.showWindow();
    // With the other note active, this window receives the double click while it is inactive.
    QApplication::setActiveWindow(other.window());

    const QRectF open = window->frame();
    // The point lies on the background's rim, clear of the text view, which would otherwise take
    // the double click.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, backgroundPoint());
    EXPECT_TRUE(window->isCollapsed());
    EXPECT_EQ(window->frame().height(), 22.0);

    // Folded, only the strip is left to double-click.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, stripPoint());
    EXPECT_FALSE(window->isCollapsed());
    // Unfolding restores the exact frame taken before the fold.
    EXPECT_EQ(window->frame(), open);
}

TEST_F(StickieWindowTest, DoubleClickOnTheTitleStripFolds)
{
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, stripPoint());
    EXPECT_TRUE(window->isCollapsed());
    EXPECT_EQ(window->frame().height(), 22.0);
}

TEST_F(StickieWindowTest, DraggingTheTitleStripMovesTheWindow)
{
    const QPoint start = window->pos();
    QWindow *handle = window->windowHandle();
    // The release uses the same window coordinates as the press because the window has moved along
    // with the pointer.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, stripPoint());
    QTest::mouseMove(handle, stripPoint() + QPoint(30, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, stripPoint());
    QApplication::processEvents();
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    // A move marks the note edited, and a press and release on the strip must not count as a fold.
    EXPECT_TRUE(window->isDocumentEdited());
    EXPECT_FALSE(window->isCollapsed());
}

TEST_F(StickieWindowTest, CloseButtonClosesWithoutDeleting)
{
    auto *button = window->findChild<QToolButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Deferred deletes are flushed here, so a window that had been scheduled for deletion would
    // already be gone before the checks below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isDocumentEdited());
    EXPECT_TRUE(controller.isWindowLoaded());
}

TEST_F(StickieWindowTest, BodyFollowsTheWindowHeight)
{
    // A window 150 high leaves 150 - 22 = 128 for the content below the strip.
    window->setFrame(QRectF(200.0, 300.0, 300.0, 150.0), true);
    EXPECT_EQ(window->contentView()->geometry(), QRect(0, 22, 300, 128));
    // The body's geometry is relative to the content view, so it starts at (0, 0).
    EXPECT_EQ(window->body()->geometry(), QRect(0, 0, 300, 128));
    EXPECT_TRUE(window->contentView()->geometry().contains(
        window->textView()->mapTo(window, window->textView()->rect().bottomRight())));
    EXPECT_EQ(window->titleStrip()->geometry(), QRect(0, 0, 300, 22));
}

TEST_F(StickieWindowTest, FrameIsInRecordCoordinates)
{
    window->setFrame(QRectF(40.0, 60.0, 250.0, 180.0), true);
    EXPECT_EQ(window->frame(), QRectF(40.0, 60.0, 250.0, 180.0));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Frame y = 60 puts the window's bottom edge 60 pixels above the screen's bottom edge.
    EXPECT_EQ(window->geometry().bottom(), screen.bottom() - 60);

    // Moving the origin keeps the size.
    window->setFrameOrigin(QPointF(70.0, 90.0));
    EXPECT_EQ(window->frame(), QRectF(70.0, 90.0, 250.0, 180.0));
}

TEST_F(StickieWindowTest, BackgroundPaintsTheColourOfItsName)
{
    const struct {
        QString name;
        QColor expected; // from the table's components
    } cases[] = {
        {"Gray", QColor(128, 128, 128)},    {"White", QColor(255, 255, 255)},
        {"Blue", QColor(135, 212, 245)},    {"Red", QColor(235, 87, 77)},
        {QString(), QColor(250, 230, 115)}, {"", QColor(250, 230, 115)},
        {"yellow", QColor(250, 230, 115)},  {"Teal", QColor(250, 230, 115)},
    };
    // The content view paints the note's colour; the text view over it must let that colour
    // through.
    StickieBackgroundView *view = window->contentView();
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        // The null name, the empty name, the lower-case "yellow" and the unknown "Teal" all expect
        // the same colour, so names are matched exactly and anything else falls back to it.
        view->setColour(entry.name);
        view->update();
        const QImage background = view->grab().toImage();
        expectSameColour(background.pixelColor(2, 2), entry.expected);
        // The text view lets the note's colour through.
        expectSameColour(background.pixelColor(view->width() / 2, view->height() / 2),
                         entry.expected);

        // The point near the strip's right end, three pixels in from the right and from the top,
        // is used to sample the strip's fill.
        const QColor strip = pixelAt(window->titleStrip(), QPoint(window->width() - 3, 3));
        expectSameColour(strip, ColourPalette::titleStripColourForName(entry.name));
        // The strip must always be darker than the note's body colour.
        EXPECT_LT(strip.lightness(), entry.expected.lightness());
    }
}

TEST_F(StickieWindowTest, TextViewMenuEndsWithTheWindowsCommands)
{
    // The action is given the window as parent, so it is deleted with the window.
    auto *command = new QAction(QStringLiteral("New Note"), window);
    window->addAction(command);
    // Emitting the signal directly stands in for a right click at (10, 10) in the text view.
    emit window->textView()->customContextMenuRequested(QPoint(10, 10));

    QMenu *menu = nullptr;
    // The popup menu is its own top-level widget, so it is found as the one visible QMenu among
    // the top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QMenu *>(widget); candidate && candidate->isVisible())
            menu = candidate;
    }
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.last(), command);
    EXPECT_TRUE(items.at(items.size() - 2)->isSeparator());
    // The text view's own commands come first.
    EXPECT_FALSE(items.first()->isSeparator());
    // The menu is closed so that it does not stay open into later tests.
    menu->close();
}

namespace {

// Presses at a point of the window, drags by `delta` and lets go, as the user's pointer would.
void dragFrom(StickieWindow *window, QPoint press, QPoint delta)
{
    // The global end point is worked out before the press because a move drag shifts the window,
    // and then window coordinates no longer match the screen.
    QWindow *handle = window->windowHandle();
    const QPoint end = handle->mapToGlobal(press + delta);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(handle, press + delta);
    // The pointer stays where it was let go, wherever the window has gone.
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(end));
    QApplication::processEvents();
}

} // namespace

TEST_F(StickieWindowTest, EveryEdgeAndCornerResizesTheNote)
{
    const struct {
        const char *where;
        // Each press lies within three pixels of the edges it should grab; (2, 2), for example,
        // grabs both the top and the left edge.
        QPoint press; // in the 260 × 300 window
        QPoint delta;
        // QMargins run left, top, right, bottom; a negative value means that edge moved inwards,
        // as the top-left drag of (10, 15) gives (-10, -15, 0, 0).
        QMargins grown; // how far each edge of the window moved outwards
    } cases[] = {
        {"bottom", {130, 298}, {0, 40}, {0, 0, 0, 40}},
        {"right", {258, 150}, {30, 5}, {0, 0, 30, 0}},
        {"left", {1, 150}, {-20, 5}, {20, 0, 0, 0}},
        {"top, in the title strip", {130, 1}, {3, -25}, {0, 25, 0, 0}},
        {"bottom-right corner", {258, 298}, {10, 12}, {0, 0, 10, 12}},
        {"top-left corner", {2, 2}, {10, 15}, {-10, -15, 0, 0}},
        {"bottom-left corner", {0, 299}, {-5, 5}, {5, 0, 0, 5}},
        {"top-right corner", {259, 0}, {5, -5}, {0, 5, 5, 0}},
        // Dragged past the smallest note: the opposite edge stays put.
        {"bottom, far up", {130, 297}, {0, -500}, {0, 0, 0, 22 - 300}},
        {"right, far left", {257, 150}, {-500, 0}, {0, 0, 80 - 260, 0}},
    };
    // Every case starts again from this geometry, with events processed and the edited flag
    // cleared, so that it does not depend on earlier drags.
    const QRect start = window->geometry();
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.where);
        window->setGeometry(start);
        QApplication::processEvents();
        window->setDocumentEdited(false);
        dragFrom(window, entry.press, entry.delta);
        // For "bottom, far up" the height stops at 22, the strip, so the bottom edge moves in by
        // 278; for "right, far left" the width stops at 80.
        EXPECT_EQ(window->geometry(), start.marginsAdded(entry.grown));
        EXPECT_TRUE(window->isDocumentEdited());
    }
    // Away from the edges a press moves the note or reaches the text, as before.
    window->setGeometry(start);
    // The strip's middle is away from every edge, so the same drag moves the window without
    // resizing it.
    dragFrom(window, stripPoint(), {7, 9});
    EXPECT_EQ(window->geometry(), start.translated(7, 9));
}

TEST_F(StickieWindowTest, AFoldedNoteDraggedTallerThan50ByItsBottomEdgeUnfolds)
{
    window->zoom();
    ASSERT_TRUE(window->isCollapsed());
    ASSERT_EQ(window->height(), 22);
    const int top = window->geometry().top();
    // Exactly 50 high: still folded.
    dragFrom(window, {130, 21}, {0, 28});
    EXPECT_EQ(window->height(), 50);
    EXPECT_TRUE(window->isCollapsed());
    EXPECT_TRUE(window->titleField()->isVisible());
    // After the first drag the bottom row is 49; 80 more gives 130, which is over 50, so the note
    // unfolds and its body takes 130 - 22 = 108.
    dragFrom(window, {130, 49}, {0, 80});
    EXPECT_EQ(window->height(), 130);
    // Resizing by the bottom edge must keep the top edge in place.
    EXPECT_EQ(window->geometry().top(), top);
    EXPECT_FALSE(window->isCollapsed());
    EXPECT_FALSE(window->titleField()->isVisible());
    EXPECT_EQ(window->body()->height(), 130 - 22);
}
