// What a window manager that honours the desktop's hints (openbox, started by the test) is told
// of the notes, read back from the X server with xprop.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "app/AppDelegate.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>

using e2e::str;
using e2e::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr const char *allWorkspaces = "_NET_WM_DESKTOP(CARDINAL) = 4294967295";

class WindowManagerHints : public NotelarkTest
{
protected:
    void SetUp() override
    {
        NotelarkTest::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable("openbox").isEmpty())
            GTEST_SKIP() << "openbox is not installed";
        m_windowManager.setProcessEnvironment(profile.environment(xvfb.display()));
        m_windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_windowManager.waitForStarted());
        // The window manager is ready once it names itself on the root window.
        ASSERT_TRUE(waitUntil(
            [&] { return rootProperty("_NET_SUPPORTING_WM_CHECK").contains("window id"); }));
    }

    void TearDown() override
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
    }

    QString rootProperty(const QString &property) const
    {
        return QString::fromUtf8(
            xvfb.run("xprop", {"-display", xvfb.display(), "-root", property}).out);
    }
    QString properties(XvfbSession::Window window) const
    {
        return QString::fromUtf8(
            xvfb.run("xprop", {"-display", xvfb.display(), "-id", QString::number(window),
                               "_NET_WM_STATE", "_NET_WM_DESKTOP"})
                .out);
    }

    void writeNote(const QString &name, const QString &text, const QVariantMap &extra = {})
    {
        QDir().mkpath(profile.noteFolder());
        QVariantMap record{{"name", name},
                           {"text", AES256::encryptString(text, AppDelegate::passphrase)},
                           {"visible", true}};
        record.insert(extra);
        ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + u'/' + name));
    }

    int quit()
    {
        NotelarkProcess client(profile, xvfb.display(), {"--quit"});
        return client.waitForExit().value_or(-1);
    }

    QProcess m_windowManager;
};

} // namespace

TEST_F(WindowManagerHints, NotesTellTheWindowManagerWhereTheyLiveAlsoAfterARelaunch)
{
    writeNote("20260101090000001", "everywhere", {{"onAllWorkspaces", true}});
    writeNote("20260101090000002", "under", {{"keepBelow", true}});
    writeNote("20260101090000003", "plain");

    auto app = launch();
    const auto everywhere = xvfb.waitForWindow("^everywhere$");
    const auto under = xvfb.waitForWindow("^under$");
    const auto plain = xvfb.waitForWindow("^plain$");
    ASSERT_TRUE(everywhere && under && plain) << str(app->standardError());
    for (const auto window : {*everywhere, *under, *plain}) {
        // Off the taskbar and the pager, all of them.
        EXPECT_TRUE(waitUntil([&] {
            return properties(window).contains("_NET_WM_STATE_SKIP_TASKBAR") &&
                   properties(window).contains("_NET_WM_STATE_SKIP_PAGER");
        })) << str(properties(window));
    }
    EXPECT_TRUE(waitUntil([&] { return properties(*everywhere).contains(allWorkspaces); }))
        << str(properties(*everywhere));
    EXPECT_TRUE(properties(*under).contains("_NET_WM_STATE_BELOW")) << str(properties(*under));
    EXPECT_FALSE(properties(*plain).contains(allWorkspaces)) << str(properties(*plain));
    EXPECT_FALSE(properties(*plain).contains("_NET_WM_STATE_BELOW")) << str(properties(*plain));

    // Show on All Workspaces and Keep Below Others by their shortcuts, on a shown note.
    ASSERT_TRUE(xvfb.key(*plain, "ctrl+shift+k"));
    EXPECT_TRUE(waitUntil([&] { return properties(*plain).contains(allWorkspaces); }))
        << str(properties(*plain));
    ASSERT_TRUE(waitUntil([&] {
        const auto record = profile.record("20260101090000003");
        return record && record->value("onAllWorkspaces").toBool();
    })) << str(app->standardError());
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(app->waitForExit(), 0);

    app = launch();
    const auto plainAgain = xvfb.waitForWindow("^plain$");
    const auto underAgain = xvfb.waitForWindow("^under$");
    ASSERT_TRUE(plainAgain && underAgain) << str(app->standardError());
    EXPECT_TRUE(waitUntil([&] {
        return properties(*plainAgain).contains(allWorkspaces) &&
               properties(*plainAgain).contains("_NET_WM_STATE_SKIP_TASKBAR");
    })) << str(properties(*plainAgain));
    EXPECT_TRUE(properties(*underAgain).contains("_NET_WM_STATE_BELOW"))
        << str(properties(*underAgain));
    // Off again: back on the workspace in view only, and the record loses the key.
    ASSERT_TRUE(xvfb.key(*plainAgain, "ctrl+shift+k"));
    EXPECT_TRUE(waitUntil([&] {
        return properties(*plainAgain).contains("_NET_WM_DESKTOP(CARDINAL) = 0");
    })) << str(properties(*plainAgain));
    EXPECT_TRUE(waitUntil([&] {
        const auto record = profile.record("20260101090000003");
        return record && !record->contains("onAllWorkspaces");
    })) << str(app->standardError());

    // The other windows are ordinary ones, in the taskbar.
    ASSERT_TRUE(xvfb.key(*plainAgain, "ctrl+comma"));
    const auto preferences = xvfb.waitForWindow("^Preferences$");
    ASSERT_TRUE(preferences) << str(app->standardError());
    EXPECT_FALSE(properties(*preferences).contains("SKIP_TASKBAR"))
        << str(properties(*preferences));
}

TEST_F(WindowManagerHints, HiddenNotesStayOpenAndComeBackFromTheCommandLineOrAtTheNextLaunch)
{
    writeNote("20260101090000001", "first");
    writeNote("20260101090000002", "second");
    auto app = launch();
    ASSERT_TRUE(xvfb.waitForWindow("^first$") && xvfb.waitForWindow("^second$"))
        << str(app->standardError());
    const auto run = [&](const QString &command) {
        NotelarkProcess client(profile, xvfb.display(), {command});
        return client.waitForExit().value_or(-1);
    };
    const auto bothRecordsOpen = [&] {
        return profile.record("20260101090000001")->value("visible").toBool() &&
               profile.record("20260101090000002")->value("visible").toBool();
    };

    EXPECT_EQ(run("--hide-all"), 0);
    EXPECT_TRUE(xvfb.waitForWindowCount(0, "^(first|second)$"));
    EXPECT_EQ(run("--toggle"), 0);
    EXPECT_TRUE(xvfb.waitForWindowCount(2, "^(first|second)$"));
    EXPECT_EQ(run("--toggle"), 0);
    EXPECT_TRUE(xvfb.waitForWindowCount(0, "^(first|second)$"));
    EXPECT_EQ(run("--show-all"), 0);
    EXPECT_TRUE(xvfb.waitForWindowCount(2, "^(first|second)$"));
    // Shown again after hiding, the notes keep their hints.
    for (const auto window : xvfb.visibleWindows("^(first|second)$"))
        EXPECT_TRUE(waitUntil([&] {
            return properties(window).contains("_NET_WM_STATE_SKIP_TASKBAR");
        })) << str(properties(window));

    // Hidden at the end of the run, they come back at the next launch.
    EXPECT_EQ(run("--hide-all"), 0);
    EXPECT_TRUE(xvfb.waitForWindowCount(0, "^(first|second)$"));
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(app->waitForExit(), 0);
    EXPECT_TRUE(bothRecordsOpen());
    EXPECT_EQ(run("--hide-all"), 1); // nothing runs to hide
    app = launch();
    EXPECT_TRUE(xvfb.waitForWindowCount(2, "^(first|second)$")) << str(app->standardError());
}

TEST_F(WindowManagerHints, ThePreferenceListsTheNotesInTheTaskbarAgain)
{
    const QString defaultsFile = profile.home() + "/.config/Notelark2/defaults.plist";
    auto defaults = PropertyList::dictionaryWithContentsOfFile(defaultsFile).value();
    defaults.insert("showNotesInTaskbar", true);
    ASSERT_TRUE(PropertyList::writeToFile(defaults, defaultsFile));
    writeNote("20260101090000001", "listed");

    const auto app = launch();
    const auto listed = xvfb.waitForWindow("^listed$");
    ASSERT_TRUE(listed) << str(app->standardError());
    // Mapped by now: whatever the window manager was told is on the window.
    ASSERT_TRUE(waitUntil([&] { return properties(*listed).contains("_NET_WM_DESKTOP"); }));
    EXPECT_FALSE(properties(*listed).contains("SKIP_TASKBAR")) << str(properties(*listed));
    EXPECT_FALSE(properties(*listed).contains("SKIP_PAGER")) << str(properties(*listed));
}
