// Resizing a folded note by its bottom edge and choosing a font in the font dialog, on the
// real notelark binary under a private X server, judged by the window's X geometry and by
// what the next start of the binary shows and stores.

#include "NoteScreen.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>

using e2e::describe;
using e2e::str;
using e2e::stripHeight;
using e2e::waitUntil;
using Window = XvfbSession::Window;
using namespace std::chrono_literals;

class ResizeAndFontTest : public NotelarkTest
{
protected:
    bool reaches(Window window, const QRect &expected) const
    {
        return waitUntil([&] { return xvfb.windowGeometry(window) == expected; }, 3s);
    }

    // Presses the left button at one screen point, drags through the others and lets go.
    bool drag(const QList<QPoint> &path) const
    {
        QStringList arguments;
        for (qsizetype i = 0; i < path.size(); ++i) {
            arguments << QStringLiteral("mousemove") << QString::number(path[i].x())
                      << QString::number(path[i].y());
            if (i == 0)
                arguments << QStringLiteral("mousedown") << QStringLiteral("1");
            arguments << QStringLiteral("sleep") << QStringLiteral("0.1");
        }
        arguments << QStringLiteral("mouseup") << QStringLiteral("1");
        return xvfb.xdotool(arguments).succeeded();
    }

    bool doubleClick(QPoint at) const
    {
        return xvfb
            .xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                      QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")})
            .succeeded();
    }

    std::optional<QString> waitForOnlyNote() const
    {
        if (!waitUntil([&] { return profile.noteNames().size() == 1; }))
            return std::nullopt;
        return profile.noteNames().first();
    }
};

TEST_F(ResizeAndFontTest, AFoldedNoteDraggedDownByItsBottomEdgeUnfoldsAtThatHeight)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("Stretched")));
    const QRect unfolded(300, 200, 240, 300);
    ASSERT_TRUE(xvfb.moveAndResize(*note, unfolded));
    ASSERT_TRUE(doubleClick({unfolded.right() - 40, unfolded.y() + stripHeight / 2}));
    const QRect folded(unfolded.x(), unfolded.y(), unfolded.width(), stripHeight);
    ASSERT_TRUE(reaches(*note, folded)) << describe(xvfb.windowGeometry(*note));
    const std::optional<QString> name = waitForOnlyNote();
    ASSERT_TRUE(name);
    ASSERT_TRUE(waitUntil([&] {
        const auto record = profile.record(*name);
        return record && record->value(QStringLiteral("collapsed")).toBool();
    }));

    // The last pixel row of the folded note is its bottom edge.
    const int x = unfolded.x() + unfolded.width() / 2;
    const int bottom = folded.y() + folded.height() - 1;
    ASSERT_TRUE(drag({{x, bottom}, {x, bottom + 40}, {x, bottom + 120}}));
    const QRect stretched(folded.x(), folded.y(), folded.width(), stripHeight + 120);
    EXPECT_TRUE(reaches(*note, stretched))
        << describe(xvfb.windowGeometry(*note)) << ", expected " << describe(stretched);
    // Taller than 50: no longer folded, and saved so.
    EXPECT_TRUE(waitUntil([&] {
        const auto record = profile.record(*name);
        return record && !record->value(QStringLiteral("collapsed")).toBool();
    })) << str(app->standardError());
}

// The font dialog, driven from the keyboard as a user would: its face, style and size fields
// in turn, then Return.
TEST_F(ResizeAndFontTest, AFaceChosenInTheFontDialogComesBackAtTheNextStart)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("Set in serif")));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+t")));
    const std::optional<Window> dialog = xvfb.waitForWindow(QStringLiteral("^Select Font$"));
    ASSERT_TRUE(dialog) << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*dialog, QStringLiteral("DejaVu Serif")));
    ASSERT_TRUE(xvfb.key(*dialog, QStringLiteral("Tab")));
    ASSERT_TRUE(xvfb.type(*dialog, QStringLiteral("Bold Italic")));
    ASSERT_TRUE(xvfb.key(*dialog, QStringLiteral("Tab")));
    ASSERT_TRUE(xvfb.key(*dialog, QStringLiteral("ctrl+a")));
    ASSERT_TRUE(xvfb.type(*dialog, QStringLiteral("20")));
    ASSERT_TRUE(xvfb.key(*dialog, QStringLiteral("Return")));

    const QString face = QStringLiteral("DejaVu Serif-Bold Italic");
    const auto holdsTheFace = [&](const QString &name) {
        const auto record = profile.record(name);
        return record && record->value(QStringLiteral("fontName")).toString() == face &&
               record->value(QStringLiteral("fontSize")).toDouble() == 20.0;
    };
    const std::optional<QString> name = waitForOnlyNote();
    ASSERT_TRUE(name);
    ASSERT_TRUE(waitUntil([&] { return holdsTheFace(*name); })) << str(app->standardError());
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+q")));
    ASSERT_EQ(app->waitForExit(), 0);

    // The next start places the note, and the save that follows writes the font the window
    // really has: the layout's own, were the stored face not found.
    app = launch();
    ASSERT_TRUE(xvfb.waitForWindow(QStringLiteral("^Set in serif$"))) << str(app->standardError());
    ASSERT_TRUE(waitUntil([&] { return !app->writeTimes().isEmpty(); }))
        << str(app->standardError());
    EXPECT_TRUE(holdsTheFace(*name)) << str(app->standardError());
}
