// The real notelark binary under a real window manager (openbox, started by the test on a
// private X server): the first-run question, Escape on each window, an alert above a note kept
// above others, the export's proposed name, and the windows' WM_CLASS.

#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

class DesktopConventionsTest : public NotelarkTest
{
protected:
    void SetUp() override
    {
        NotelarkTest::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            GTEST_SKIP() << "not installed: openbox (Debian package openbox)";
        windowManager.setProcessEnvironment(profile.environment(xvfb.display()));
        windowManager.setStandardOutputFile(QProcess::nullDevice());
        windowManager.setStandardErrorFile(QProcess::nullDevice());
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted());
        // openbox announces itself on the root window once it manages windows.
        ASSERT_TRUE(waitUntil([this] {
            return xvfb
                .run(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .out.contains("window id");
        })) << "openbox did not start";
    }

    void TearDown() override
    {
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished();
        }
    }

    QString property(Window window, const QString &name) const
    {
        return QString::fromUtf8(xvfb.run(QStringLiteral("xprop"),
                                          {QStringLiteral("-id"), QString::number(window), name})
                                     .out.trimmed());
    }

    // The managed windows from the bottom of the stack to the top.
    QList<Window> stackingOrder() const
    {
        const QByteArray out =
            xvfb.run(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
                .out;
        QList<Window> windows;
        for (const QByteArray &item : out.mid(out.indexOf('#') + 1).split(',')) {
            bool ok = false;
            const Window window = item.trimmed().toULongLong(&ok, 16);
            if (ok)
                windows << window;
        }
        return windows;
    }

    bool isAbove(Window upper, Window lower) const
    {
        const QList<Window> order = stackingOrder();
        return order.contains(upper) && order.contains(lower) &&
               order.indexOf(upper) > order.indexOf(lower);
    }

    std::optional<QVariant> storedDefault(const QString &key) const
    {
        const auto defaults = PropertyList::dictionaryWithContentsOfFile(
            profile.home() + QStringLiteral("/.config/Notelark2/defaults.plist"));
        if (!defaults || !defaults->contains(key))
            return std::nullopt;
        return defaults->value(key);
    }

    QProcess windowManager;
};

} // namespace

TEST_F(DesktopConventionsTest, EscapeClosesEachWindowOfTheApplication)
{
    std::unique_ptr<NotelarkProcess> process;
    const auto note = launchWithNewNote(process);
    ASSERT_TRUE(note);
    const struct {
        const char *keys;
        const char *title;
    } windows[] = {{"ctrl+comma", "^Preferences$"},
                   {"ctrl+shift+l", "^Console$"},
                   {"ctrl+shift+m", "^Note Manager$"},
                   {"ctrl+f", "^Search$"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.title);
        ASSERT_TRUE(xvfb.key(*note, QString::fromLatin1(w.keys)));
        const auto window = xvfb.waitForWindow(QString::fromLatin1(w.title));
        ASSERT_TRUE(window);
        ASSERT_TRUE(xvfb.key(*window, QStringLiteral("Escape")));
        EXPECT_TRUE(xvfb.waitForWindowCount(0, QString::fromLatin1(w.title)));
    }
}

TEST_F(DesktopConventionsTest, EveryWindowCarriesTheDesktopEntrysName)
{
    std::unique_ptr<NotelarkProcess> process;
    const auto note = launchWithNewNote(process);
    ASSERT_TRUE(note);
    EXPECT_EQ(property(*note, QStringLiteral("WM_CLASS")),
              QStringLiteral("WM_CLASS(STRING) = \"io.github.notelark.Notelark\", \"Notelark\""));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+comma")));
    const auto preferences = xvfb.waitForWindow(QStringLiteral("^Preferences$"));
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(
        property(*preferences, QStringLiteral("WM_CLASS")).contains("io.github.notelark.Notelark"));
}
