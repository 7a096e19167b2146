// The real notelark binary under a real window manager (openbox, started by the test on a
// private X server): the first-run question, Escape on each window, an alert above a note kept
// above others, the export's proposed name, and the windows' WM_CLASS.

#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "app/AppDelegate.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"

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
        // Without openbox on the PATH there is no window manager to test against, so the whole
        // fixture is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            GTEST_SKIP() << "not installed: openbox (Debian package openbox)";
        // The profile's environment for the private display makes openbox manage the test server's
        // windows and use the test's home, not the session running the tests.
        windowManager.setProcessEnvironment(profile.environment(xvfb.display()));
        windowManager.setStandardOutputFile(QProcess::nullDevice());
        windowManager.setStandardErrorFile(QProcess::nullDevice());
        // --sm-disable keeps openbox from connecting to a session manager.
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted());
        // openbox announces itself on the root window once it manages windows.
        ASSERT_TRUE(waitUntil([this] {
            // Polled until xprop prints a window id for _NET_SUPPORTING_WM_CHECK on the root
            // window; before that, stacking and state properties would not be kept.
            return xvfb
                .run(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .out.contains("window id");
        })) << "openbox did not start";
    }

    void TearDown() override
    {
        // openbox is stopped only if it is still running, so a fixture skipped before start or an
        // early exit needs nothing here.
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished();
        }
    }

    // Returns xprop's whole trimmed line, such as `WM_CLASS(STRING) = "a", "b"`, so callers
    // compare or search that text rather than a parsed value.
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
        // xprop prints `... window id # 0x400001, 0x600003`; the text after '#' is split on commas
        // and each entry is read as hex. An entry that does not parse is dropped, so output with
        // no list gives an empty list.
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
        // Both positions come from one snapshot of the stacking order, so they cannot disagree. If
        // either window is missing, the answer is false.
        const QList<Window> order = stackingOrder();
        return order.contains(upper) && order.contains(lower) &&
               order.indexOf(upper) > order.indexOf(lower);
    }

    std::optional<QVariant> storedDefault(const QString &key) const
    {
        const auto defaults = PropertyList::dictionaryWithContentsOfFile(
            profile.home() + QStringLiteral("/.config/Notelark2/defaults.plist"));
        // Returns nullopt both when the plist cannot be read and when the key is absent, so a poll
        // keeps waiting until the application has written the value.
        if (!defaults || !defaults->contains(key))
            return std::nullopt;
        return defaults->value(key);
    }

    bool writeKeptAboveNote(const QString &name, const QString &text) const
    {
        // A visible note with keepAbove set, whose text is encrypted with the application's
        // passphrase. It is placed at (200, 300) with size 300x200 in archived form, and the
        // record's name doubles as its file name.
        const QVariantMap record{
            {QStringLiteral("name"), name},
            {QStringLiteral("text"), AES256::encryptString(text, AppDelegate::passphrase)},
            {QStringLiteral("visible"), true},
            {QStringLiteral("origin"), KeyedArchive::archivePoint(QPointF(200, 300))},
            {QStringLiteral("winSize"), KeyedArchive::archiveSize(QSizeF(300, 200))},
            {QStringLiteral("keepAbove"), true},
        };
        // The note folder may not exist before a first launch, so it is created before the file is
        // written.
        return QDir().mkpath(profile.noteFolder()) &&
               PropertyList::writeToFile(record, profile.noteFolder() + u'/' + name);
    }

    QProcess windowManager;
};

} // namespace

TEST_F(DesktopConventionsTest, EscapeClosesEachWindowOfTheApplication)
{
    std::unique_ptr<NotelarkProcess> process;
    const auto note = launchWithNewNote(process);
    ASSERT_TRUE(note);
    // Each entry pairs the shortcut typed into the note with an anchored title pattern for the
    // window it opens.
    const struct {
        const char *keys;
        const char *title;
    } windows[] = {{"ctrl+comma", "^Preferences$"},
                   {"ctrl+shift+l", "^Console$"},
                   {"ctrl+shift+m", "^Note Manager$"},
                   {"ctrl+f", "^Search$"}};
    for (const auto &w : windows) {
        // Labels any failure with the window it concerns, since all four share one loop.
        SCOPED_TRACE(w.title);
        ASSERT_TRUE(xvfb.key(*note, QString::fromLatin1(w.keys)));
        const auto window = xvfb.waitForWindow(QString::fromLatin1(w.title));
        ASSERT_TRUE(window);
        ASSERT_TRUE(xvfb.key(*window, QStringLiteral("Escape")));
        // Zero windows with that title means Escape closed the window, not merely hid it behind
        // another.
        EXPECT_TRUE(xvfb.waitForWindowCount(0, QString::fromLatin1(w.title)));
    }
}

TEST_F(DesktopConventionsTest, EveryWindowCarriesTheDesktopEntrysName)
{
    std::unique_ptr<NotelarkProcess> process;
    const auto note = launchWithNewNote(process);
    ASSERT_TRUE(note);
    // The exact string checks both the instance and the class name on a note.
    EXPECT_EQ(property(*note, QStringLiteral("WM_CLASS")),
              QStringLiteral("WM_CLASS(STRING) = \"io.github.notelark.Notelark\", \"Notelark\""));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+comma")));
    const auto preferences = xvfb.waitForWindow(QStringLiteral("^Preferences$"));
    ASSERT_TRUE(preferences);
    // Preferences is only checked for the instance name.
    EXPECT_TRUE(
        property(*preferences, QStringLiteral("WM_CLASS")).contains("io.github.notelark.Notelark"));
}

TEST_F(DesktopConventionsTest, WithoutAnAccountReturnAnswersTheFirstRunQuestionWithThisComputer)
{
    // A defaults file holding no storeOption leaves the storage question unanswered, so the
    // first-run question appears.
    ASSERT_TRUE(PropertyList::writeToFile({{QStringLiteral("verbosity"), qint64(4)}},
                                          profile.home() +
                                              QStringLiteral("/.config/Notelark2/defaults.plist")));
    auto process = launch();
    const auto question = xvfb.waitForWindow(QStringLiteral("^Notes storage$"));
    ASSERT_TRUE(question);
    // Return takes the default answer: no account is set up, so the notes stay here.
    ASSERT_TRUE(xvfb.key(*question, QStringLiteral("Return")));
    EXPECT_TRUE(xvfb.waitForWindow(newNoteTitle));
    // Answering with this computer is expected to store storeOption as the integer 0, compared as
    // qint64.
    EXPECT_TRUE(waitUntil(
        [&] { return storedDefault(QStringLiteral("storeOption")) == QVariant(qint64(0)); }));
}

TEST_F(DesktopConventionsTest, AnAlertStaysAboveANoteKeptAboveOthers)
{
    // The note file is written before launch, so the application opens it already kept above.
    ASSERT_TRUE(
        writeKeptAboveNote(QStringLiteral("20260101090000001"), QStringLiteral("kept above")));
    auto process = launch();
    const auto note = xvfb.waitForWindow(QStringLiteral("^kept above$"));
    ASSERT_TRUE(note);
    // Waits for openbox to report the kept-above state (_NET_WM_STATE_ABOVE) before the alert is
    // raised.
    ASSERT_TRUE(waitUntil(
        [&] { return property(*note, QStringLiteral("_NET_WM_STATE")).contains("ABOVE"); }));
    // Not signed in: copying notes to the sync account answers with an alert.
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+shift+u")));
    const auto alert = xvfb.waitForWindow(QStringLiteral("^Migration$"));
    ASSERT_TRUE(alert);
    // Stacking changes come from the window manager asynchronously, so the order is polled.
    EXPECT_TRUE(waitUntil([&] { return isAbove(*alert, *note); }));

    // The user brings the note forward while the alert is open: the alert comes back on top.
    xvfb.xdotool({QStringLiteral("windowactivate"), QString::number(*note)});
    EXPECT_TRUE(waitUntil([&] { return isAbove(*alert, *note); }));
    EXPECT_TRUE(xvfb.key(*alert, QStringLiteral("Return")));
    EXPECT_TRUE(xvfb.waitForWindowCount(0, QStringLiteral("^Migration$")));
}

TEST_F(DesktopConventionsTest, ExportProposesTheNotesTitleInTheDocumentsFolder)
{
    // The Documents folder must exist for the export panel to propose it.
    ASSERT_TRUE(QDir(profile.home()).mkpath(QStringLiteral("Documents")));
    std::unique_ptr<NotelarkProcess> process;
    const auto note = launchWithNewNote(process);
    ASSERT_TRUE(note);
    // Only the first line becomes the title; the expected name below drops ':' and turns '/' into
    // a space, so "Shopping: milk/eggs" becomes "Shopping milk eggs.txt".
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("Shopping: milk/eggs")));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("Return")));
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("and bread")));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+e")));
    const auto panel = xvfb.waitForWindow(QStringLiteral("^Export Note$"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(xvfb.key(*panel, QStringLiteral("Return")));
    const QString exported = profile.home() + QStringLiteral("/Documents/Shopping milk eggs.txt");
    // On failure, the folder's listing shows which name was written instead.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(exported); }))
        << QDir(profile.home() + QStringLiteral("/Documents")).entryList().join(u' ').toStdString();
}
