// Folding and recolouring the real notelark binary on a private X server: real mouse clicks
// on the title strip and the background, the note menu driven from the keyboard, and the
// result judged by the window's X geometry, its pixels on screen and its note file.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

using e2e::str;
using e2e::stripHeight;
using e2e::waitUntil;
using Window = XvfbSession::Window;
using namespace std::chrono_literals;

namespace {

using e2e::describe;

// Longer than the 150 ms frame animation and the platform's 400 ms double-click interval: a
// window that has kept its frame this long after a click was not going to change.
constexpr std::chrono::milliseconds settleTime{500};
// Clicks of one gesture come this close; gestures come at least settleTime apart.
constexpr int clickDelay = 60;

std::string describe(QColor colour)
{
    return QStringLiteral("(%1,%2,%3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .toStdString();
}

// Components are given in 0..1 and land on screen as 0..255, rounded either way.
bool closeTo(QColor actual, QColor expected)
{
    constexpr int tolerance = 2;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QColor stripColourOf(QColor noteColour)
{
    return noteColour.darker(115);
}

const QColor yellow = QColor::fromRgbF(0.98f, 0.9f, 0.45f);

// Places in a note window, from its X geometry. The strip point keeps well clear of the close
// button at the strip's left end; the rim is the margin of background left around the text.
QPoint stripPoint(const QRect &window)
{
    return {window.x() + window.width() - 40, window.y() + stripHeight / 2};
}

QPoint rimPoint(const QRect &window)
{
    return {window.x() + 3, window.y() + stripHeight + (window.height() - stripHeight) / 2};
}

QRect foldedFrom(const QRect &window)
{
    return {window.x(), window.y(), window.width(), stripHeight};
}

// What a user sees of a note: the pixels of its background (beside and behind the text view),
// and of its title strip.
struct NotePixels {
    QColor rim;
    QColor behindText;
    QColor strip;

    bool show(QColor noteColour) const
    {
        return closeTo(rim, noteColour) && closeTo(behindText, noteColour) &&
               closeTo(strip, stripColourOf(noteColour));
    }
    std::string text() const
    {
        return "rim " + describe(rim) + ", behind the text " + describe(behindText) + ", strip " +
               describe(strip);
    }
};

} // namespace

class FoldAndColourTest : public NotelarkTest
{
protected:
    QRect geometryOf(Window window) const { return xvfb.windowGeometry(window).value_or(QRect()); }

    // One gesture of `count` left clicks at a screen point. A gesture never follows the last
    // one closer than the double-click interval, so the two are never counted as one.
    bool click(QPoint at, int count)
    {
        if (m_sinceLastGesture.isValid() && m_sinceLastGesture.elapsed() < settleTime.count())
            QThread::msleep(
                static_cast<unsigned long>(settleTime.count() - m_sinceLastGesture.elapsed()));
        const bool clicked =
            xvfb.xdotool(
                    {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                     QStringLiteral("--delay"), QString::number(clickDelay), QStringLiteral("1")})
                .succeeded();
        m_sinceLastGesture.start();
        return clicked;
    }

    bool reaches(Window window, const QRect &expected) const
    {
        return waitUntil([&] { return xvfb.windowGeometry(window) == expected; }, 3s);
    }

    // The window keeps this geometry for as long as a frame change could take to show.
    bool staysAt(Window window, const QRect &expected) const
    {
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < settleTime.count()) {
            if (xvfb.windowGeometry(window) != expected)
                return false;
            QThread::msleep(static_cast<unsigned long>(e2e::pollInterval.count()));
        }
        return true;
    }

    // The only note file, once a save pass has written one.
    std::optional<QString> waitForOnlyNote() const
    {
        if (!waitUntil([&] { return profile.noteNames().size() == 1; }))
            return std::nullopt;
        return profile.noteNames().first();
    }

    bool waitForRecord(const QString &name,
                       const std::function<bool(const QVariantMap &)> &holds) const
    {
        return waitUntil([&] {
            const std::optional<QVariantMap> note = profile.record(name);
            return note && holds(*note);
        });
    }

private:
    QElapsedTimer m_sinceLastGesture;
};

// --- folding ---

struct FoldPlace {
    const char *name;
    QPoint (*pointIn)(const QRect &window);
};

void PrintTo(const FoldPlace &place, std::ostream *out)
{
    *out << place.name;
}

class FoldTest : public FoldAndColourTest, public ::testing::WithParamInterface<FoldPlace>
{};

// Only the strip is left to click on a folded note, so it is always the strip that unfolds.
TEST_P(FoldTest, OnlyADoubleClickFoldsAndUnfoldsKeepingTheTopEdge)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());
    const QRect unfolded = geometryOf(*note);
    ASSERT_GT(unfolded.height(), 2 * stripHeight) << describe(unfolded);
    const QRect folded = foldedFrom(unfolded);
    const QPoint place = GetParam().pointIn(unfolded);

    ASSERT_TRUE(click(place, 1));
    EXPECT_TRUE(staysAt(*note, unfolded))
        << "a single click changed the note to " << describe(xvfb.windowGeometry(*note));

    ASSERT_TRUE(click(place, 2));
    ASSERT_TRUE(reaches(*note, folded))
        << "after a double click: " << describe(xvfb.windowGeometry(*note)) << ", expected "
        << describe(folded);

    ASSERT_TRUE(click(stripPoint(folded), 1));
    EXPECT_TRUE(staysAt(*note, folded)) << "a single click on the folded note changed it to "
                                        << describe(xvfb.windowGeometry(*note));

    ASSERT_TRUE(click(stripPoint(folded), 2));
    EXPECT_TRUE(reaches(*note, unfolded))
        << "after unfolding: " << describe(xvfb.windowGeometry(*note)) << ", expected "
        << describe(unfolded);
}

INSTANTIATE_TEST_SUITE_P(Places, FoldTest,
                         ::testing::Values(FoldPlace{"TitleStrip", &stripPoint},
                                           FoldPlace{"BackgroundRim", &rimPoint}),
                         [](const auto &info) { return std::string(info.param.name); });

// The second click of three is a double click and toggles; the third, a click of count three,
// must not toggle back.
TEST_F(FoldAndColourTest, TripleClickOnTheStripTogglesOnlyOnce)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    const QRect unfolded = geometryOf(*note);
    const QRect folded = foldedFrom(unfolded);

    ASSERT_TRUE(click(stripPoint(unfolded), 3));
    ASSERT_TRUE(reaches(*note, folded)) << describe(xvfb.windowGeometry(*note));
    EXPECT_TRUE(staysAt(*note, folded)) << "the third click unfolded the note again";

    ASSERT_TRUE(click(stripPoint(folded), 3));
    ASSERT_TRUE(reaches(*note, unfolded)) << describe(xvfb.windowGeometry(*note));
    EXPECT_TRUE(staysAt(*note, unfolded)) << "the third click folded the note again";
}

TEST_F(FoldAndColourTest, FoldedNoteComesBackFoldedAndUnfoldsToItsFormerHeight)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    const QString title = QStringLiteral("Folded away");
    ASSERT_TRUE(xvfb.type(*note, title));
    // Not the size a new note has, so only a stored height can bring it back.
    const QRect unfolded(300, 200, 240, 300);
    ASSERT_TRUE(xvfb.moveAndResize(*note, unfolded));
    const QRect folded = foldedFrom(unfolded);

    ASSERT_TRUE(click(stripPoint(unfolded), 2));
    ASSERT_TRUE(reaches(*note, folded)) << describe(xvfb.windowGeometry(*note));
    const std::optional<QString> name = waitForOnlyNote();
    ASSERT_TRUE(name) << str(app->standardError());
    EXPECT_TRUE(
        waitForRecord(*name,
                      [&](const QVariantMap &record) {
                          return record.value(QStringLiteral("collapsed")).toBool() &&
                                 record.value(QStringLiteral("expandedHeight")).toDouble() ==
                                     unfolded.height() - stripHeight;
                      }))
        << "the fold was not saved\n"
        << str(app->standardError());

    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+q")));
    ASSERT_EQ(app->waitForExit(), 0) << str(app->standardError());

    app = launch();
    const std::optional<Window> again = xvfb.waitForWindow(u'^' + title + u'$');
    ASSERT_TRUE(again) << str(app->standardError());
    EXPECT_TRUE(reaches(*again, folded))
        << "relaunched as " << describe(xvfb.windowGeometry(*again)) << ", expected "
        << describe(folded);

    ASSERT_TRUE(click(stripPoint(folded), 2));
    EXPECT_TRUE(reaches(*again, unfolded))
        << "unfolded to " << describe(xvfb.windowGeometry(*again)) << ", expected "
        << describe(unfolded);
    EXPECT_TRUE(waitForRecord(*name, [](const QVariantMap &record) {
        return record.contains(QStringLiteral("collapsed")) &&
               !record.value(QStringLiteral("collapsed")).toBool();
    })) << "the unfold was not saved";
}

// --- colour ---

struct MenuColour {
    const char *name;
    int menuRow; // in the Colour submenu, from 0
    QColor colour;
};

void PrintTo(const MenuColour &colour, std::ostream *out)
{
    *out << colour.name;
}

class RecolourTest : public FoldAndColourTest, public ::testing::WithParamInterface<MenuColour>
{
protected:
    void SetUp() override
    {
        FoldAndColourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            GTEST_SKIP() << "not installed: import (Debian package imagemagick)";
    }

    std::optional<NotePixels> pixelsOf(Window window) const
    {
        const XvfbSession::Result shot =
            xvfb.run(QStringLiteral("import"),
                     {QStringLiteral("-window"), QString::number(window), QStringLiteral("png:-")});
        const QImage image = QImage::fromData(shot.out, "PNG");
        if (!shot.succeeded() || image.isNull())
            return std::nullopt;
        const QRect local(QPoint(0, 0), image.size());
        return NotePixels{image.pixelColor(rimPoint(local)),
                          image.pixelColor(local.center().x(), rimPoint(local).y()),
                          image.pixelColor(stripPoint(local))};
    }

    // Polls the screen, since a repaint follows its cause by an event-loop turn or two.
    bool waitForPixels(Window window, QColor noteColour, std::string &seen) const
    {
        return waitUntil(
            [&] {
                const std::optional<NotePixels> pixels = pixelsOf(window);
                seen = pixels ? pixels->text() : "no screenshot";
                return pixels && pixels->show(noteColour);
            },
            5s);
    }

    // Popup menus are the application's windows (by the instance name of their WM_CLASS)
    // without a name.
    int openMenus() const
    {
        const XvfbSession::Result all =
            xvfb.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--classname"),
                          QStringLiteral("^io\\.github\\.notelark\\.Notelark$")});
        const QList<Window> named = xvfb.visibleWindows();
        int menus = 0;
        for (const QByteArray &line : all.out.split('\n')) {
            bool ok = false;
            const Window window = line.trimmed().toULongLong(&ok);
            if (ok && !named.contains(window))
                ++menus;
        }
        return menus;
    }

    // Keys go to whichever menu holds the keyboard, so they are sent without focusing a window.
    bool press(const QStringList &keys) const
    {
        return xvfb.xdotool(QStringList{QStringLiteral("key")} + keys).succeeded();
    }

    // Right-click on the strip, then Colour (the third item, past New Note and Close Note),
    // into its submenu, down to the row, and choose it.
    void chooseColourFromMenu(Window note, int row)
    {
        const QRect geometry = geometryOf(note);
        ASSERT_TRUE(
            xvfb.xdotool({QStringLiteral("mousemove"), QString::number(stripPoint(geometry).x()),
                          QString::number(stripPoint(geometry).y()), QStringLiteral("click"),
                          QStringLiteral("3")})
                .succeeded());
        ASSERT_TRUE(waitUntil([&] { return openMenus() == 1; })) << "no note menu opened";
        ASSERT_TRUE(press({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                           QStringLiteral("Right")}));
        ASSERT_TRUE(waitUntil([&] { return openMenus() == 2; }))
            << "the third item did not open a submenu";
        QStringList keys;
        for (int i = 0; i < row; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        ASSERT_TRUE(press(keys));
        ASSERT_TRUE(waitUntil([&] { return openMenus() == 0; })) << "the menus stayed open";
    }
};

TEST_P(RecolourTest, MenuColourRepaintsTheNoteAndComesBackAfterRelaunch)
{
    const MenuColour &chosen = GetParam();
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    const QString title = QStringLiteral("Repainted");
    ASSERT_TRUE(xvfb.type(*note, title));

    std::string seen;
    EXPECT_TRUE(waitForPixels(*note, yellow, seen)) << "a new note is not yellow: " << seen;

    chooseColourFromMenu(*note, chosen.menuRow);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitForPixels(*note, chosen.colour, seen))
        << "expected " << describe(chosen.colour) << " and strip "
        << describe(stripColourOf(chosen.colour)) << ", seen " << seen;

    const std::optional<QString> name = waitForOnlyNote();
    ASSERT_TRUE(name) << str(app->standardError());
    EXPECT_TRUE(waitForRecord(*name,
                              [&](const QVariantMap &record) {
                                  return record.value(QStringLiteral("colour")).toString() ==
                                         QLatin1String(chosen.name);
                              }))
        << "colour in the file: "
        << str(profile.record(*name)
                   .value_or(QVariantMap())
                   .value(QStringLiteral("colour"))
                   .toString());

    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+q")));
    ASSERT_EQ(app->waitForExit(), 0) << str(app->standardError());
    app = launch();
    const std::optional<Window> again = xvfb.waitForWindow(u'^' + title + u'$');
    ASSERT_TRUE(again) << str(app->standardError());
    EXPECT_TRUE(waitForPixels(*again, chosen.colour, seen)) << "after relaunch: " << seen;
}

// The first and the last item of the submenu; White is the one built as a grey level.
INSTANTIATE_TEST_SUITE_P(
    Colours, RecolourTest,
    ::testing::Values(MenuColour{"Blue", 0, QColor::fromRgbF(0.53f, 0.83f, 0.96f)},
                      MenuColour{"White", 9, QColor::fromRgbF(1.0f, 1.0f, 1.0f)}),
    [](const auto &info) { return std::string(info.param.name); });
