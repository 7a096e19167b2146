// Notes made by a real Xpad on a private X server, brought over by notelark --import into the
// running application, which shows them at once.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>

using e2e::str;
using e2e::waitUntil;
using namespace std::chrono_literals;

class ImportEndToEnd : public NotelarkTest
{
protected:
    // Xpad as the user runs it, in the test's HOME, with a session bus of its own.
    bool runXpad(const QStringList &arguments, QProcess &process)
    {
        QProcessEnvironment environment = profile.environment(xvfb.display());
        // Xpad reads the file in the locale's encoding.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("dbus-run-session"),
                      QStringList{QStringLiteral("--"), QStringLiteral("xpad")} + arguments);
        return process.waitForStarted(5000);
    }

    QStringList xpadFiles(const QString &pattern) const
    {
        return QDir(profile.home() + "/.config/xpad").entryList({pattern}, QDir::Files);
    }
};

TEST_F(ImportEndToEnd, PadsARealXpadMadeAreShownAsNotes)
{
    if (QStandardPaths::findExecutable("xpad").isEmpty() ||
        QStandardPaths::findExecutable("dbus-run-session").isEmpty())
        GTEST_SKIP() << "xpad is not installed (scripts/install-deps.sh installs it)";
    std::unique_ptr<NotelarkProcess> app;
    ASSERT_TRUE(launchWithNewNote(app)) << str(app->standardError());

    QFile text(profile.home() + "/pad.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Made in Xpad\nwith ünïcode\n");
    text.close();
    QProcess xpad;
    ASSERT_TRUE(runXpad({"-N", "-f", text.fileName()}, xpad));
    // Xpad writes the pad's files once it has made the pad, and its text when it quits.
    const bool made = waitUntil([&] { return !xpadFiles("info-*").isEmpty(); }, 20s);
    QProcess quit;
    runXpad({"-q"}, quit);
    quit.waitForFinished(10000);
    xpad.waitForFinished(10000);
    if (xpad.state() != QProcess::NotRunning) {
        xpad.kill();
        xpad.waitForFinished(5000);
    }
    ASSERT_TRUE(made) << str(QString::fromUtf8(xpad.readAllStandardError()));
    const QStringList xpadBefore = xpadFiles("*");

    NotelarkProcess import(profile, xvfb.display(), {"--import", "xpad"});
    EXPECT_EQ(import.waitForExit(), 0) << str(import.standardError());
    EXPECT_TRUE(import.standardOutput().startsWith("Xpad: 1 note imported"))
        << str(import.standardOutput());
    EXPECT_TRUE(xvfb.waitForWindow("^Made in Xpad")) << str(app->standardError());
    EXPECT_TRUE(waitUntil(
        [&] { return profile.noteWithText("Made in Xpad\nwith ünïcode\n").has_value(); }, 6s))
        << str(app->standardError());

    // Once only, and Xpad's folder untouched.
    NotelarkProcess again(profile, xvfb.display(), {"--import", "xpad"});
    EXPECT_EQ(again.waitForExit(), 0);
    EXPECT_TRUE(again.standardOutput().startsWith("Xpad: 0 notes imported, 1 already imported"))
        << str(again.standardOutput());
    EXPECT_EQ(xpadFiles("*"), xpadBefore);
}
