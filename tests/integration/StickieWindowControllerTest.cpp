/*
 * Integration tests of StickieWindowController and its StickieWindow. They cover the window title
 * made from the note text, text and line ends as they pass through setText and getText, and the
 * dirty flag that typing, moves, resizes and closing raise but program-set text does not. They
 * also cover the fixed getter values before any window exists, font and text-colour archiving,
 * folding, and transparency that follows focus. The fixture registers a nonFocusTransparency
 * default of 0.97 and builds a fresh controller for each test. Calling window() loads the note, as
 * the held-text test shows. shownWindow places and shows that window, handles pending events, then
 * lowers the dirty flag, so only the test's own actions can raise it.
 */
#include "TestEnvironment.h"

#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double opacityStep = 1.0 / 255.0; // windows keep their opacity in 8 bits

class StickieWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered defaults give the value read when no setting is stored;
        // TransparencyFollowsTheFocus later stores 0.5 over it.
        UserDefaults::standardUserDefaults().registerDefaults(
            {{QStringLiteral("nonFocusTransparency"), 0.97}});
    }

    // A loaded note on screen whose dirty flag is down, as after a save pass.
    StickieWindow *shownWindow()
    {
        StickieWindow *window = controller->window();
        window->setFrame(QRectF(200.0, 300.0, 260.0, 200.0), true);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Events from showing and placing the window are handled before the flag is lowered;
        // otherwise they could raise it after this returns.
        QApplication::processEvents();
        window->setDocumentEdited(false);
        return window;
    }

    QString titleFor(const QString &text)
    {
        // Loads the note first, so setText changes the text instead of being held for a later
        // load.
        controller->window();
        controller->setText(text);
        return controller->window()->title();
    }

    TestEnvironment environment;
    // Held in a unique_ptr so a test can drop the controller partway, as
    // DroppingTheControllerHidesAndDeletesItsWindow does.
    std::unique_ptr<StickieWindowController> controller =
        std::make_unique<StickieWindowController>(QStringLiteral("Stickie"));
};

} // namespace

TEST_F(StickieWindowControllerTest, TitleIsTheTrimmedTextCutTo30Units)
{
    const QString thirtyA(30, QLatin1Char('a'));
    // The title is the text trimmed at both ends and then cut to 30 UTF-16 units. An all-blank
    // text gives No text, and inner line breaks stay. The 45-letter alphabet line keeps its first
    // 30 units, ending at D.
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {"  \n\t \n  ", "No text"},
        {"  Shopping list\nmilk", "Shopping list\nmilk"},
        {"\n\nShopping list\nmilk\n\n", "Shopping list\nmilk"},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS", "abcdefghijklmnopqrstuvwxyzABCD"},
        {"   " + thirtyA + "bbb   ", thirtyA},
        // Cut after trimming: a blank at position 30 stays.
        {QString(29, QLatin1Char('x')) + " tail", QString(29, QLatin1Char('x')) + " "},
        // A character outside the basic plane counts two units; the cut may split it.
        {QString(29, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "b",
         QString(29, QLatin1Char('a')) + QChar(0xD83D)},
        {QString(28, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "b",
         QString(28, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80")},
        // Qt's modified-marker placeholder is text like any other.
        {"Todo [*] list", "Todo [*] list"},
        {"[*][*][*] x[*]", "[*][*][*] x[*]"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        // titleFor reuses the same controller, so each case also checks the title after the
        // previous case's text.
        const QString title = titleFor(entry.text);
        EXPECT_EQ(title, entry.title);
        EXPECT_LE(title.length(), 30);
        // What the desktop is given.
        controller->window()->winId();
        EXPECT_EQ(controller->window()->windowHandle()->title(), entry.title);
    }
    // The X title is UTF-8, in which a lone half of a surrogate pair becomes "?".
    EXPECT_EQ(
        titleFor(QString(29, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80")).toUtf8(),
        QByteArray(29, 'a') + '?');
}

TEST_F(StickieWindowControllerTest, SetTextOnALoadedNote)
{
    StickieWindow *window = controller->window();
    // The freshly loaded note's title, taken before any setText.
    const QString layoutTitle = window->title();

    // Nothing on an empty note changes nothing, title included.
    controller->setText(QString());
    // A null and an empty QString are both tried; neither touches the text or the title.
    controller->setText(QStringLiteral(""));
    EXPECT_EQ(controller->getText(), QString(""));
    EXPECT_EQ(window->title(), layoutTitle);

    controller->setText(QStringLiteral("Call the plumber"));
    EXPECT_EQ(controller->getText(), QStringLiteral("Call the plumber"));
    EXPECT_EQ(window->title(), QStringLiteral("Call the plumber"));

    // An empty text clears a note that has text.
    controller->setText(QStringLiteral(""));
    // Once the note had text, clearing it gives the No text title, as any all-blank text does.
    EXPECT_EQ(controller->getText(), QString(""));
    EXPECT_EQ(window->title(), QStringLiteral("No text"));
}

TEST_F(StickieWindowControllerTest, TextGivenBeforeTheLayoutLoadsAppearsWhenItDoes)
{
    // Set while no window is loaded, so the text is held until window() loads one.
    controller->setText(QStringLiteral("Groceries\nmilk"));
    // An empty text before loading is dropped, not a clearing.
    controller->setText(QStringLiteral(""));
    // Neither setText call loaded the window.
    EXPECT_FALSE(controller->isWindowLoaded());
    // Before loading, getText gives the empty string, not the held text.
    EXPECT_EQ(controller->getText(), QString(""));

    StickieWindow *window = controller->window();
    // The controller's public textView points at the loaded window's view.
    EXPECT_EQ(controller->textView, window->textView());
    EXPECT_EQ(controller->getText(), QStringLiteral("Groceries\nmilk"));
    EXPECT_EQ(window->title(), QStringLiteral("Groceries\nmilk"));
    // Applying the held text at load does not raise the dirty flag.
    EXPECT_FALSE(controller->isWindowEdited());
}

TEST_F(StickieWindowControllerTest, TextKeepsItsCharactersAndCountsUtf16Units)
{
    const QString text = QString::fromUtf8("caf\xC3\xA9\xC2\xA0"
                                           "d\xF0\x9F\x98\x80\nsecond line\n\nlast");
    controller->window();
    controller->setText(text);
    EXPECT_EQ(controller->getText(), text);
    EXPECT_EQ(controller->getTextCount(), text.length());
    EXPECT_EQ(controller->getTextCount(), 26);
}

TEST_F(StickieWindowControllerTest, LineEndsComeBackAsSetUntilTheUserEdits)
{
    const QString lineSeparator = QString(QChar::ParagraphSeparator);
    // Each kind of line end set on its own is reused for the typed new line, while mixed line ends
    // become line feeds.
    const struct {
        QString text;
        QString afterTypingAtTheEnd; // an Enter and an x typed after the last character
    } cases[] = {
        {"one\ntwo", "one\ntwo\nx"},
        {"one\rtwo\r", "one\rtwo\r\rx"},
        {"one\r\ntwo\r\n\r\n", "one\r\ntwo\r\n\r\n\r\nx"},
        {"one" + lineSeparator + "two", "one" + lineSeparator + "two" + lineSeparator + "x"},
        // Mixed line ends all become line feeds once the user edits.
        {"one\r\ntwo\rthree\n", "one\ntwo\nthree\n\nx"},
        {"no line end", "no line end\nx"},
    };
    // One shown window serves every case; its flag is lowered at the end of each case after the
    // typing raised it.
    StickieWindow *window = shownWindow();
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        controller->setText(entry.text);
        EXPECT_EQ(controller->getText(), entry.text);
        EXPECT_EQ(controller->getTextCount(), entry.text.length());
        EXPECT_FALSE(controller->isWindowEdited());

        // Typing at the very end lets each expected string simply append the line end and an x.
        controller->textView->moveCursor(QTextCursor::End);
        QTest::keyClick(controller->textView, Qt::Key_Return);
        QTest::keyClick(controller->textView, Qt::Key_X);
        EXPECT_EQ(controller->getText(), entry.afterTypingAtTheEnd);
        // Undoing the edit gives the text back as it was set.
        QTest::keyClick(controller->textView, Qt::Key_Backspace);
        QTest::keyClick(controller->textView, Qt::Key_Backspace);
        // Two backspaces remove the x and the new line end, and the text matches as set, line ends
        // included.
        EXPECT_EQ(controller->getText(), entry.text);
        // Lowers the flag raised by the typing, so the next case's first isWindowEdited check
        // starts clean.
        window->setDocumentEdited(false);
    }
}

TEST_F(StickieWindowControllerTest, UserTypingRaisesTheDirtyFlagButProgramTextDoesNot)
{
    StickieWindow *window = shownWindow();
    // Text set by the program leaves the flag down even on a shown window.
    controller->setText(QStringLiteral("from the record"));
    EXPECT_FALSE(controller->isWindowEdited());

    window->textView()->setFocus();
    QTest::keyClicks(window->textView(), QStringLiteral("abc"));
    // Keys sent to the focused view count as user typing and raise the flag.
    EXPECT_TRUE(controller->isWindowEdited());
    EXPECT_TRUE(controller->getText().contains(QStringLiteral("abc")));
}

TEST_F(StickieWindowControllerTest, ANoteShownButNeverTouchedIsNotEdited)
{
    controller->setText(QStringLiteral("untouched"));
    // Shown through the controller this time; pending events are handled before the check, so a
    // late move or resize from showing would be caught.
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    QApplication::processEvents();
    EXPECT_FALSE(controller->isWindowEdited());

    // Setting the frame it already has is no move and no resize either.
    controller->window()->setFrame(controller->window()->frame(), true);
    // Events from the frame call are handled before checking.
    QApplication::processEvents();
    EXPECT_FALSE(controller->isWindowEdited());
}

TEST_F(StickieWindowControllerTest, PlacingAHiddenWindowIsReportedAtOnceNotAgainAtShow)
{
    StickieWindow *window = controller->window();
    // Placing a window that is not yet shown marks the note edited at once.
    window->setFrame(QRectF(120.0, 140.0, 300.0, 200.0), true);
    EXPECT_TRUE(controller->isWindowEdited());

    window->setDocumentEdited(false); // as after a load from the cloud store
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    // Showing must not report the placement again: the flag stays down and the frame set earlier
    // is kept.
    EXPECT_FALSE(controller->isWindowEdited());
    EXPECT_EQ(window->frame(), QRectF(120.0, 140.0, 300.0, 200.0));
}

TEST_F(StickieWindowControllerTest, MovingResizingOrClosingMarksTheNoteEdited)
{
    // Each case starts from shownWindow, which resets the frame and lowers the flag, so cases do
    // not depend on one another; close comes last.
    const struct {
        const char *what;
        void (*act)(StickieWindow *);
    } cases[] = {
        {"move", [](StickieWindow *w) { w->move(w->pos() + QPoint(15, 0)); }},
        {"frame origin", [](StickieWindow *w) { w->setFrameOrigin(QPointF(10.0, 10.0)); }},
        {"resize", [](StickieWindow *w) { w->resize(w->size() + QSize(0, 10)); }},
        {"close", [](StickieWindow *w) { w->close(); }},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        StickieWindow *window = shownWindow();
        entry.act(window);
        // Moves and resizes arrive as events, so they are handled before checking.
        QApplication::processEvents();
        EXPECT_TRUE(controller->isWindowEdited());
    }
}

TEST_F(StickieWindowControllerTest, ClosingHidesTheWindowAndKeepsItsNote)
{
    StickieWindow *window = shownWindow();
    controller->setText(QStringLiteral("still here"));
    QPointer<StickieWindow> guard(window);
    window->close();
    // Delivering deferred deletions now shows that close did not schedule the window for deletion.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(controller->getText(), QStringLiteral("still here"));
}

TEST_F(StickieWindowControllerTest, GettersWithoutAWindowGiveFixedValuesAndLoadNothing)
{
    // With no loaded window, each getter returns a fixed value: empty but non-null strings, a font
    // size of 12 held as a 64-bit integer, and an expanded height of zero.
    EXPECT_FALSE(controller->isWindowEdited());
    EXPECT_EQ(controller->getText(), QString(""));
    EXPECT_FALSE(controller->getText().isNull());
    EXPECT_EQ(controller->getTextCount(), 0);
    EXPECT_EQ(controller->getColour(), QString(""));
    EXPECT_FALSE(controller->getColour().isNull());
    EXPECT_EQ(controller->getFontName(), QString(""));
    EXPECT_FALSE(controller->getFontName().isNull());
    const QVariant size = controller->getFontSize();
    EXPECT_EQ(size.typeId(), QMetaType::LongLong);
    EXPECT_EQ(size.toLongLong(), 12);
    EXPECT_TRUE(controller->getFontColour().isEmpty());
    EXPECT_FALSE(controller->isCollapsed());
    EXPECT_EQ(controller->expandedHeight(), 0.0f);
    // None of the getters above loaded the window.
    EXPECT_FALSE(controller->isWindowLoaded());
}

TEST_F(StickieWindowControllerTest, ALoadedNoteWithoutAColourNameSavesTheEmptyName)
{
    controller->window();
    // A loaded note with no colour name reports an empty, non-null name, not a null one.
    EXPECT_EQ(controller->getColour(), QString(""));
    EXPECT_FALSE(controller->getColour().isNull());
    // A colour set on the content view is read back by getColour.
    controller->window()->contentView()->setColour(QStringLiteral("Teal"));
    EXPECT_EQ(controller->getColour(), QStringLiteral("Teal"));
}

TEST_F(StickieWindowControllerTest, FontAndTextColourRoundTrip)
{
    controller->window();
    // Font families vary by machine; with none installed, the name check is skipped.
    const QStringList families = QFontDatabase::families();
    if (!families.isEmpty()) {
        controller->setFont(QFont(families.first(), 17));
        EXPECT_EQ(controller->getFontName(), families.first());
    }
    QFont sized = controller->textView->font();
    sized.setPointSizeF(17.5);
    controller->setFont(sized);
    const QVariant size = controller->getFontSize();
    // A fractional point size comes back as a double, while the fixed 12 comes back as a 64-bit
    // integer.
    EXPECT_EQ(size.typeId(), QMetaType::Double);
    EXPECT_EQ(size.toDouble(), 17.5);

    // A font sized in pixels has no point size.
    QFont pixels = controller->textView->font();
    // After setPixelSize, pointSizeF is -1, and getFontSize gives 12 instead.
    pixels.setPixelSize(20);
    controller->setFont(pixels);
    EXPECT_EQ(controller->getFontSize(), QVariant(qint64(12)));

    const QColor teal = QColor::fromRgbF(0.1f, 0.5f, 0.45f);
    controller->setFontColour(KeyedArchive::archiveColour(teal));
    EXPECT_EQ(controller->getFontColour(), KeyedArchive::archiveColour(teal));
    EXPECT_EQ(KeyedArchive::unarchiveColour(controller->getFontColour()), teal);
    // The inactive palette group is checked, so the colour holds while the note is not focused.
    EXPECT_EQ(controller->textView->palette().color(QPalette::Inactive, QPalette::Text), teal);
}

TEST_F(StickieWindowControllerTest, UndecodableTextColourLeavesTheColour)
{
    controller->window();
    const QColor red(200, 10, 10);
    controller->setFontColour(KeyedArchive::archiveColour(red));
    // Empty data, bytes that are no archive, an archived point instead of a colour, and a colour
    // archive cut short.
    const QByteArray unusable[] = {
        QByteArray(),
        QByteArray("garbage"),
        KeyedArchive::archivePoint(QPointF(1.0, 2.0)),
        KeyedArchive::archiveColour(QColor(Qt::blue)).left(10),
    };
    for (const QByteArray &data : unusable) {
        SCOPED_TRACE(data.toHex().toStdString());
        controller->setFontColour(data);
        // Each one is ignored: getFontColour still decodes to the red set before.
        EXPECT_EQ(KeyedArchive::unarchiveColour(controller->getFontColour()), red);
    }
}

TEST_F(StickieWindowControllerTest, FoldStatePassesThroughWithoutResizing)
{
    StickieWindow *window = shownWindow();
    controller->setText(QStringLiteral("Folded note"));
    const QRectF frame = window->frame();

    // Folding shows the title field filled with the title at that moment and leaves the frame as
    // it was.
    controller->setCollapsed(true);
    EXPECT_TRUE(controller->isCollapsed());
    EXPECT_TRUE(window->titleField()->isVisible());
    EXPECT_EQ(window->titleField()->text(), QStringLiteral("Folded note"));
    EXPECT_EQ(window->frame(), frame);

    // Later title changes are not copied into the field.
    controller->setText(QStringLiteral("Renamed"));
    EXPECT_EQ(window->titleField()->text(), QStringLiteral("Folded note"));

    // Unfolding hides the field without clearing its text, and also leaves the frame alone.
    controller->setCollapsed(false);
    EXPECT_FALSE(controller->isCollapsed());
    EXPECT_FALSE(window->titleField()->isVisible());
    EXPECT_EQ(window->titleField()->text(), QStringLiteral("Folded note"));
    EXPECT_EQ(window->frame(), frame);

    // The expanded height is stored as given, and none of the fold calls raised the dirty flag.
    controller->setExpandedHeight(123.4f);
    EXPECT_EQ(controller->expandedHeight(), 123.4f);
    EXPECT_FALSE(controller->isWindowEdited());
}

TEST_F(StickieWindowControllerTest, AFoldedNoteDraggedTallerThan50Unfolds)
{
    StickieWindow *window = shownWindow();
    // A 22-high frame stands for a folded note; the flag is lowered after this setup.
    window->setFrame(QRectF(200.0, 300.0, 260.0, 22.0), true);
    controller->setCollapsed(true);
    window->setDocumentEdited(false);

    // A height of 50 stays folded, though the resize still marks the note edited; 51 is the first
    // height that unfolds.
    window->resize(260, 50);
    QApplication::processEvents();
    EXPECT_TRUE(controller->isCollapsed());
    EXPECT_TRUE(window->titleField()->isVisible());
    EXPECT_TRUE(controller->isWindowEdited());

    window->resize(260, 51);
    QApplication::processEvents();
    EXPECT_FALSE(controller->isCollapsed());
    EXPECT_FALSE(window->titleField()->isVisible());
    EXPECT_EQ(window->frame().height(), 51.0); // the user's frame stays
}

TEST_F(StickieWindowControllerTest, TransparencyFollowsTheFocus)
{
    StickieWindow *window = shownWindow();
    // The key handlers are called directly, without real focus changes. Opacity is compared within
    // one 8-bit step.
    controller->windowDidResignKey();
    EXPECT_NEAR(window->windowOpacity(), 0.97, opacityStep);
    controller->windowDidBecomeKey();
    EXPECT_EQ(window->windowOpacity(), 1.0);

    // The default is read afresh at every call.
    UserDefaults::standardUserDefaults().setFloat(0.5f, QStringLiteral("nonFocusTransparency"));
    controller->windowDidResignKey();
    EXPECT_NEAR(window->windowOpacity(), 0.5, opacityStep);
}

TEST_F(StickieWindowControllerTest, ActivationBetweenTwoNotesSetsTheirTransparency)
{
    // A second note with its own controller reads the same defaults and so the same 0.97.
    StickieWindowController other(QStringLiteral("Stickie"));
    StickieWindow *first = shownWindow();
    other.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.window()));

    QApplication::setActiveWindow(other.window());
    // Activation is up to the window system; where it does not happen, the test is skipped instead
    // of failing.
    if (!QTest::qWaitForWindowActive(other.window()))
        GTEST_SKIP() << "this platform does not activate windows";
    // Moving activation to the first note makes it opaque and leaves the other at 0.97.
    QApplication::setActiveWindow(first);
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(first->windowOpacity(), 1.0);
    EXPECT_NEAR(other.window()->windowOpacity(), 0.97, opacityStep);

    // Recomputing each note's transparency from the current active window keeps the same values.
    other.updateWindowTransparency();
    controller->updateWindowTransparency();
    EXPECT_NEAR(other.window()->windowOpacity(), 0.97, opacityStep);
    EXPECT_EQ(first->windowOpacity(), 1.0);
}

TEST_F(StickieWindowControllerTest, DroppingTheControllerHidesAndDeletesItsWindow)
{
    // The QPointer turns null once the window is deleted.
    QPointer<StickieWindow> window = shownWindow();
    controller.reset();
    // Passes if the window is already gone; otherwise it must be hidden.
    EXPECT_FALSE(window.isNull() ? false : window->isVisible());
    // Deletion is deferred; delivering posted deletions makes it happen, so the pointer can be
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}
