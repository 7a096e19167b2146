// A Wayland session: weston's headless compositor with XWayland, started by the test. The
// application goes through XWayland there, so notes open where they were left.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "WaitUntil.h"

#include "app/AppDelegate.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using e2e::describe;
using e2e::str;
using e2e::waitUntil;

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;
const QString socketName = QStringLiteral("wayland-notelark");

class WaylandSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"weston", "Xwayland", "xdotool", "xwininfo"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(profile.isValid());
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_compositor.setProcessEnvironment(profile.environment({}));
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.start("weston",
                           {"--backend=headless-backend.so", "--xwayland", "--socket=" + socketName,
                            QStringLiteral("--width=%1").arg(screenWidth),
                            QStringLiteral("--height=%1").arg(screenHeight), "--idle-time=0"});
        ASSERT_TRUE(m_compositor.waitForStarted());
        // weston names the X display it serves once XWayland is ready to be started.
        const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        QString log;
        waitUntil([&] {
            m_compositor.waitForReadyRead(100);
            log += QString::fromUtf8(m_compositor.readAll());
            const auto match = listening.match(log);
            if (match.hasMatch())
                m_display = match.captured(1);
            return !m_display.isEmpty() || m_compositor.state() != QProcess::Running;
        });
        if (m_display.isEmpty())
            GTEST_SKIP() << "weston did not start with XWayland: " << str(log);
    }

    void TearDown() override
    {
        if (m_application.state() != QProcess::NotRunning) {
            m_application.terminate();
            m_application.waitForFinished(10000);
        }
        m_compositor.terminate();
        m_compositor.waitForFinished(5000);
    }

    QString runtimeFolder() const { return profile.home() + "/runtime"; }

    // The session a Wayland desktop gives its applications; no platform is forced.
    void launch()
    {
        QProcessEnvironment environment = profile.environment(m_display);
        environment.insert("WAYLAND_DISPLAY", socketName);
        environment.insert("XDG_SESSION_TYPE", "wayland");
        m_application.setProcessEnvironment(environment);
        m_application.setWorkingDirectory(profile.home());
        m_application.setProcessChannelMode(QProcess::MergedChannels);
        m_application.start(QStringLiteral(NOTELARK_BINARY), {});
        ASSERT_TRUE(m_application.waitForStarted());
    }

    QByteArray x11(const QString &program, const QStringList &arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = profile.environment(m_display);
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        tool.waitForFinished(10000);
        return tool.readAllStandardOutput();
    }

    std::optional<quint64> windowNamed(const QString &pattern) const
    {
        std::optional<quint64> window;
        waitUntil([&] {
            const QByteArray found = x11("xdotool", {"search", "--onlyvisible", "--name", pattern});
            bool ok = false;
            const quint64 id = found.split('\n').first().trimmed().toULongLong(&ok);
            if (ok)
                window = id;
            return ok;
        });
        return window;
    }

    std::optional<QRect> geometryOf(quint64 window) const
    {
        const QString report = QString::fromUtf8(x11("xwininfo", {"-id", QString::number(window)}));
        const auto field = [&](const QString &name) {
            const auto match =
                QRegularExpression(name + QStringLiteral(":\\s+(-?\\d+)")).match(report);
            return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
        };
        const auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
        const auto width = field("Width"), height = field("Height");
        if (!x || !y || !width || !height)
            return std::nullopt;
        return QRect(*x, *y, *width, *height);
    }

    NoteProfile profile;
    QProcess m_compositor;
    QProcess m_application;
    QString m_display;
};

} // namespace

TEST_F(WaylandSession, NotesOpenThroughXWaylandAtTheirStoredPlaces)
{
    // Record coordinates: the frame's bottom-left corner, from the screen's bottom-left, y up.
    const QPoint origin(300, 370);
    QDir().mkpath(profile.noteFolder());
    const QVariantMap record{
        {"name", "20260101090000001"},
        {"text", AES256::encryptString("placed", AppDelegate::passphrase)},
        {"visible", true},
        {"origin", KeyedArchive::archivePoint(origin)},
    };
    ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + "/20260101090000001"));

    launch();
    const auto window = windowNamed("^placed$");
    ASSERT_TRUE(window) << str(QString::fromUtf8(m_application.readAll()));
    std::optional<QRect> shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = geometryOf(*window);
        return shown && shown->left() == origin.x() &&
               shown->bottom() + 1 == screenHeight - origin.y();
    })) << describe(shown);
}
