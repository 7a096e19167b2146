// The preferences and console windows of the real notelark binary on a private X server:
// opened from a note's right-click menu and by shortcut, driven with real key events, judged
// by the defaults file, the notes' opacity as the X server holds it and the console's text.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "platform/PropertyList.h"

#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

using e2e::str;
using e2e::stripHeight;
using e2e::waitUntil;
using Window = XvfbSession::Window;
using namespace std::chrono_literals;

class PreferencesAndConsoleTest : public NotelarkTest
{
protected:
    QVariant storedDefault(const QString &key) const
    {
        const auto defaults = PropertyList::dictionaryWithContentsOfFile(
            profile.home() + QStringLiteral("/.config/Notelark2/defaults.plist"));
        return defaults ? defaults->value(key) : QVariant();
    }

    // The opacity the application gave a window, as the X server holds it; 1 when unset.
    std::optional<double> opacityOf(Window window) const
    {
        const XvfbSession::Result result =
            xvfb.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                               QStringLiteral("_NET_WM_WINDOW_OPACITY")});
        if (!result.succeeded())
            return std::nullopt;
        const QByteArray out = result.out.trimmed();
        if (!out.contains('='))
            return 1.0;
        bool ok = false;
        const double value = out.split('=').last().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(value / 4294967295.0) : std::nullopt;
    }

    bool opacityNear(Window window, double expected) const
    {
        return waitUntil(
            [&] {
                const auto opacity = opacityOf(window);
                return opacity && std::abs(*opacity - expected) < 0.01;
            },
            5s);
    }

    // Keys go to whichever window or menu holds the keyboard.
    bool press(const QStringList &keys) const
    {
        return xvfb.xdotool(QStringList{QStringLiteral("key")} + keys).succeeded();
    }

    // Right-click on the note's strip, then Preferences… counted from the menu's end: Quit,
    // Preferences….
    std::optional<Window> openPreferencesFromMenu(Window note)
    {
        const QRect geometry = xvfb.windowGeometry(note).value_or(QRect());
        const bool clicked = xvfb.xdotool({QStringLiteral("mousemove"),
                                           QString::number(geometry.x() + geometry.width() - 40),
                                           QString::number(geometry.y() + stripHeight / 2),
                                           QStringLiteral("click"), QStringLiteral("3")})
                                 .succeeded();
        if (!clicked)
            return std::nullopt;
        QThread::msleep(300);
        press({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
        return xvfb.waitForWindow(QStringLiteral("^Preferences$"));
    }

    // What the console shows, through the clipboard as a user would take it.
    QString consoleText(Window console) const
    {
        if (!xvfb.key(console, QStringLiteral("ctrl+a")) ||
            !xvfb.key(console, QStringLiteral("ctrl+c")))
            return QString();
        const XvfbSession::Result pasted =
            xvfb.run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
        return QString::fromUtf8(pasted.out);
    }
};

TEST_F(PreferencesAndConsoleTest, StoreButtonsAndSliderFromTheNoteMenuReachTheNotesAndTheFile)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());
    const std::optional<Window> prefs = openPreferencesFromMenu(*note);
    ASSERT_TRUE(prefs) << "no \"Preferences\" window\n" << str(app->standardError());

    // The window opens on the local store's button; Down moves to the other one and picks it.
    // Without an account the notes stay local and an alert says so.
    ASSERT_TRUE(xvfb.key(*prefs, QStringLiteral("Down")));
    const auto alert = xvfb.waitForWindow(QStringLiteral("^Notes storage$"));
    ASSERT_TRUE(alert) << str(app->standardError());
    ASSERT_TRUE(xvfb.key(*alert, QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return storedDefault("storeOption") == QVariant(qint64(1)); }))
        << str(app->standardError());
    ASSERT_TRUE(xvfb.waitForWindow(QStringLiteral("^New Note$")));

    const auto prefsAgain = xvfb.waitForWindow(QStringLiteral("^Preferences$"));
    ASSERT_TRUE(prefsAgain);
    ASSERT_TRUE(xvfb.key(*prefsAgain, QStringLiteral("Up")));
    ASSERT_TRUE(waitUntil([&] { return storedDefault("storeOption") == QVariant(qint64(0)); }))
        << str(app->standardError());

    // Tab leaves the store buttons for the slider; Home and End take it to its two ends.
    ASSERT_TRUE(xvfb.key(*prefsAgain, QStringLiteral("Tab")));
    ASSERT_TRUE(xvfb.key(*prefsAgain, QStringLiteral("Home")));
    ASSERT_TRUE(waitUntil([&] {
        return std::abs(storedDefault("nonFocusTransparency").toDouble() - 0.2) < 1e-6;
    })) << str(app->standardError());
    const auto noteAgain = xvfb.waitForWindow(QStringLiteral("^New Note$"));
    ASSERT_TRUE(noteAgain);
    EXPECT_TRUE(opacityNear(*noteAgain, 0.2)) << "opacity " << opacityOf(*noteAgain).value_or(-1);
    ASSERT_TRUE(xvfb.key(*prefsAgain, QStringLiteral("Page_Up")));
    EXPECT_TRUE(opacityNear(*noteAgain, 0.3)) << "opacity " << opacityOf(*noteAgain).value_or(-1);
    EXPECT_NEAR(storedDefault("nonFocusTransparency").toDouble(), 0.3, 1e-6);

    // The key note is opaque whatever the slider says.
    ASSERT_TRUE(xvfb.key(*noteAgain, QStringLiteral("ctrl+n")));
    ASSERT_TRUE(xvfb.waitForWindowCount(2, QStringLiteral("^New Note$")));
    EXPECT_TRUE(opacityNear(*noteAgain, 0.3));
    ASSERT_TRUE(xvfb.key(*noteAgain, QStringLiteral("ctrl+q")));
    EXPECT_EQ(app->waitForExit(), 0);
}

TEST_F(PreferencesAndConsoleTest, ConsoleShowsWhatTheApplicationLogs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "not installed: xclip";
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("logged text")));
    // The save pass logs each write at verbosity 4.
    ASSERT_TRUE(waitUntil([&] { return !app->writeTimes().isEmpty(); }));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+shift+l")));
    const auto console = xvfb.waitForWindow(QStringLiteral("^Console$"));
    ASSERT_TRUE(console) << str(app->standardError());
    QString shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = consoleText(*console);
        return shown.contains(QStringLiteral("writing")) &&
               shown.contains(QStringLiteral("Notelark["));
    })) << str(shown);
    // The terminal still gets every line.
    EXPECT_TRUE(app->standardError().contains(QStringLiteral("writing")));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+q")));
    EXPECT_EQ(app->waitForExit(), 0);
}

// Where the controls sit in the preferences window, from its top-left corner, with the style
// and fonts the test machine runs (Fusion, DejaVu Sans).
namespace PreferencesLayout {
constexpr QPoint localButton{30, 49};
constexpr QPoint iCloudButton{30, 75};
constexpr int sliderY = 140;
constexpr int sliderHandleAtDefault = 367; // the handle's x at 0.97
constexpr int sliderHandleAtMinimum = 112;
} // namespace PreferencesLayout

TEST_F(PreferencesAndConsoleTest, MouseClicksOnTheStoreButtonsAndDragsOfTheSliderHandle)
{
    namespace L = PreferencesLayout;
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+comma")));
    const auto prefs = xvfb.waitForWindow(QStringLiteral("^Preferences$"));
    ASSERT_TRUE(prefs) << str(app->standardError());
    // Clear of the notes, which a store switch reopens on top of other windows.
    // As tall as the screen allows; the form still scrolls, and the window is wider by the
    // scroll bar (Fusion's 14 pixels), so the slider keeps its length.
    const QRect placed(700, 20, 474, 760);
    ASSERT_TRUE(xvfb.moveAndResize(*prefs, placed));
    const QPoint origin = placed.topLeft();
    const auto mouse = [&](const QStringList &steps) { return xvfb.xdotool(steps).succeeded(); };
    const auto at = [&](QPoint point) {
        return QStringList{QStringLiteral("mousemove"), QString::number(origin.x() + point.x()),
                           QString::number(origin.y() + point.y())};
    };
    const auto drag = [&](int fromX, int toX) {
        return mouse(at({fromX, L::sliderY}) + QStringList{QStringLiteral("mousedown"), "1"} +
                     at({(fromX + toX) / 2, L::sliderY}) + at({toX, L::sliderY}) +
                     QStringList{QStringLiteral("mouseup"), "1"});
    };

    ASSERT_TRUE(mouse(at(L::iCloudButton) + QStringList{QStringLiteral("click"), "1"}));
    const auto alert = xvfb.waitForWindow(QStringLiteral("^Notes storage$"));
    ASSERT_TRUE(alert) << str(app->standardError());
    ASSERT_TRUE(xvfb.key(*alert, QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return storedDefault("storeOption") == QVariant(qint64(1)); }));
    ASSERT_TRUE(mouse(at(L::localButton) + QStringList{QStringLiteral("click"), "1"}));
    EXPECT_TRUE(waitUntil([&] { return storedDefault("storeOption") == QVariant(qint64(0)); }));

    const auto noteNow = xvfb.waitForWindow(QStringLiteral("^New Note$"));
    ASSERT_TRUE(noteNow);
    // Past the left end: the slider stops at its minimum and no note vanishes.
    ASSERT_TRUE(drag(L::sliderHandleAtDefault, 0));
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(storedDefault("nonFocusTransparency").toDouble() - 0.2) < 1e-6;
    })) << storedDefault("nonFocusTransparency").toDouble();
    EXPECT_TRUE(opacityNear(*noteNow, 0.2)) << "opacity " << opacityOf(*noteNow).value_or(-1);

    // Half way along: every unfocused note takes the stored value at once.
    ASSERT_TRUE(
        drag(L::sliderHandleAtMinimum, (L::sliderHandleAtMinimum + L::sliderHandleAtDefault) / 2));
    double stored = 0;
    EXPECT_TRUE(waitUntil([&] {
        stored = storedDefault("nonFocusTransparency").toDouble();
        return stored > 0.45 && stored < 0.75;
    })) << stored;
    EXPECT_TRUE(opacityNear(*noteNow, stored)) << "opacity " << opacityOf(*noteNow).value_or(-1);
    ASSERT_TRUE(xvfb.key(*noteNow, QStringLiteral("ctrl+q")));
    EXPECT_EQ(app->waitForExit(), 0);
}
