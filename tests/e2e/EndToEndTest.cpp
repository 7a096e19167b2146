// The real notelark binary on a private X server, driven with real key events and window
// moves, judged by the files it leaves in its note folder.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "platform/KeyedArchive.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

using e2e::str;
using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

// The window title a note gets from its text: trimmed, at most 30 UTF-16 units.
QString titleFor(const QString &text)
{
    return text.trimmed().left(30);
}

// A title as an exact xdotool name pattern.
QString exactly(const QString &title)
{
    QString pattern;
    for (const QChar c : title)
        pattern += QStringLiteral("^$.|?*+()[]{}\\").contains(c) ? QStringLiteral("\\") + c : c;
    return u'^' + pattern + u'$';
}

// Positions in note files count from the screen's bottom-left corner, y upwards.
QPointF bottomLeftOrigin(const QRect &xGeometry)
{
    return {double(xGeometry.x()),
            double(XvfbSession::screenSize().height() - (xGeometry.y() + xGeometry.height()))};
}

} // namespace

// Lets failure messages show geometries.
void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
}

namespace {

bool sameWithinOnePixel(const QRect &a, const QRect &b)
{
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

bool isVisibleIn(const QVariantMap &record)
{
    return record.value(QStringLiteral("visible")).toBool();
}

} // namespace

class EndToEndTest : public NotelarkTest
{
protected:
    // Ctrl+N in a note, and the window it opens.
    std::optional<Window> newNoteFrom(Window window)
    {
        const QList<Window> before = xvfb.visibleWindows();
        if (!xvfb.key(window, QStringLiteral("ctrl+n")))
            return std::nullopt;
        std::optional<Window> opened;
        waitUntil([&] {
            for (const Window candidate : xvfb.visibleWindows()) {
                if (!before.contains(candidate))
                    opened = candidate;
            }
            return opened.has_value();
        });
        return opened;
    }

    // What the note holds at the end; grows when a pass came while the last words were typed.
    QString lastWords = QStringLiteral("Draft, then the last words");

    // Types "Draft", waits until a save pass has written it, then types the rest of
    // lastWords: the next pass is then about 2 seconds away. The note's name, or nullopt.
    std::optional<QString> typeBetweenTwoPasses(Window note)
    {
        if (!xvfb.type(note, QStringLiteral("Draft")))
            return std::nullopt;
        const std::optional<QString> name = waitForNoteWithText(QStringLiteral("Draft"));
        QString rest = lastWords.mid(5);
        for (int attempt = 0; name && attempt < 5; ++attempt) {
            const QByteArray before = profile.fileBytes(*name);
            if (!xvfb.type(note, rest))
                return std::nullopt;
            // xdotool returns once the X server has the keys; give the application a moment
            // to take them from its connection, as a user's last keys always are before the end.
            QThread::msleep(500);
            // Unchanged: no pass came while typing, so only the last save can keep the words.
            if (profile.fileBytes(*name) == before)
                return name;
            // On a busy machine a pass saved them already; type more for the end to save.
            rest = QStringLiteral(".");
            lastWords += rest;
        }
        return std::nullopt;
    }

    // The whole text reached the file, the note still open, written after `end` came.
    void expectSavedOnTheWayOut(const NotelarkProcess &app, const QString &name,
                                const QDateTime &end)
    {
        EXPECT_EQ(profile.noteText(name), lastWords);
        EXPECT_TRUE(isVisibleIn(profile.record(name).value_or(QVariantMap())))
            << "the end must not leave the note closed for the next start";
        const QList<QDateTime> writes = app.writeTimes();
        ASSERT_FALSE(writes.isEmpty());
        EXPECT_GE(writes.last(), end) << "the edit was saved by a pass, not by the last save\n"
                                      << str(app.standardError());
    }

    // The name of the note whose file holds this text, once a save pass has written it.
    std::optional<QString> waitForNoteWithText(const QString &text)
    {
        std::optional<QString> name;
        waitUntil([&] {
            name = noteWithText(text);
            return name.has_value();
        });
        return name;
    }

    // Like NoteProfile::noteWithText, but decrypts each stored ciphertext once only, since
    // polling would otherwise start openssl for every file ten times a second.
    std::optional<QString> noteWithText(const QString &text)
    {
        for (const QString &name : profile.noteNames()) {
            const std::optional<QVariantMap> note = profile.record(name);
            if (!note)
                continue;
            const QString cipher = note->value(QStringLiteral("text")).toString();
            if (!m_plainTexts.contains(cipher))
                m_plainTexts.insert(cipher, NoteProfile::decryptText(cipher).value_or(QString()));
            if (m_plainTexts.value(cipher) == text)
                return name;
        }
        return std::nullopt;
    }

    bool waitForRecord(const QString &name, const std::function<bool(const QVariantMap &)> &holds)
    {
        return waitUntil([&] {
            const std::optional<QVariantMap> note = profile.record(name);
            return note && holds(*note);
        });
    }

    // The note file records this window geometry (converted to bottom-left coordinates).
    static bool recordsGeometry(const QVariantMap &note, const QRect &xGeometry)
    {
        const auto origin =
            KeyedArchive::unarchivePoint(note.value(QStringLiteral("origin")).toByteArray());
        const auto size =
            KeyedArchive::unarchiveSize(note.value(QStringLiteral("winSize")).toByteArray());
        return origin && size && *origin == bottomLeftOrigin(xGeometry) &&
               *size == QSizeF(xGeometry.size());
    }

private:
    QHash<QString, QString> m_plainTexts;
};

TEST_F(EndToEndTest, TypedTextIsSavedEncryptedAndTitlesTheNote)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());

    // Leading blanks and a line longer than the title: the title is trimmed, then cut at 30.
    const QString typed = QStringLiteral("  Grüße, café wörld 日本 — and a longer tail");
    ASSERT_TRUE(xvfb.type(*note, typed));

    const std::optional<QString> name = waitForNoteWithText(typed);
    ASSERT_TRUE(name) << "no note file decrypts to the typed text\n" << str(app->standardError());
    const QVariantMap record = profile.record(*name).value();
    EXPECT_TRUE(isVisibleIn(record));
    EXPECT_EQ(record.value(QStringLiteral("length")).toLongLong(), typed.size());
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), *name);
    EXPECT_EQ(profile.noteNames(), QStringList{*name});

    EXPECT_TRUE(waitUntil([&] { return xvfb.windowName(*note) == titleFor(typed); }))
        << "title: " << str(xvfb.windowName(*note)) << ", expected: " << str(titleFor(typed));
}

TEST_F(EndToEndTest, OpenNotesComeBackWhereTheyWereAndClosedOnesStayClosed)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> right = launchWithNewNote(app);
    ASSERT_TRUE(right) << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*right, QStringLiteral("Right lower note")));
    const std::optional<Window> left = newNoteFrom(*right);
    ASSERT_TRUE(left);
    ASSERT_TRUE(xvfb.type(*left, QStringLiteral("Left upper note")));
    const std::optional<Window> closed = newNoteFrom(*left);
    ASSERT_TRUE(closed);
    ASSERT_TRUE(xvfb.type(*closed, QStringLiteral("Closed note")));

    // One note on each side of both screen midlines, so both edge rules are exercised.
    const QRect rightGeometry(900, 500, 300, 200);
    const QRect leftGeometry(100, 80, 220, 180);
    ASSERT_TRUE(xvfb.moveAndResize(*right, rightGeometry));
    ASSERT_TRUE(xvfb.moveAndResize(*left, leftGeometry));
    ASSERT_TRUE(xvfb.key(*closed, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(waitUntil([&] { return !xvfb.visibleWindows().contains(*closed); }));

    const auto rightName = waitForNoteWithText(QStringLiteral("Right lower note"));
    const auto leftName = waitForNoteWithText(QStringLiteral("Left upper note"));
    const auto closedName = waitForNoteWithText(QStringLiteral("Closed note"));
    ASSERT_TRUE(rightName && leftName && closedName) << str(app->standardError());
    EXPECT_TRUE(waitForRecord(*rightName, [&](const QVariantMap &note) {
        return recordsGeometry(note, rightGeometry);
    })) << "the moved note was not saved at its new place";
    EXPECT_TRUE(waitForRecord(
        *leftName, [&](const QVariantMap &note) { return recordsGeometry(note, leftGeometry); }));
    EXPECT_TRUE(waitForRecord(*closedName, [](const QVariantMap &note) {
        return !isVisibleIn(note);
    })) << "the closed note was not saved as closed";

    ASSERT_TRUE(xvfb.key(*right, QStringLiteral("ctrl+q")));
    ASSERT_EQ(app->waitForExit(), 0) << str(app->standardError());
    // Quitting is not closing: the open notes must still be open in their files.
    EXPECT_TRUE(isVisibleIn(profile.record(*rightName).value_or(QVariantMap())));
    EXPECT_TRUE(isVisibleIn(profile.record(*leftName).value_or(QVariantMap())));
    EXPECT_FALSE(isVisibleIn(profile.record(*closedName).value_or(QVariantMap())));

    app = launch();
    const auto rightAgain = xvfb.waitForWindow(exactly(QStringLiteral("Right lower note")));
    const auto leftAgain = xvfb.waitForWindow(exactly(QStringLiteral("Left upper note")));
    ASSERT_TRUE(rightAgain && leftAgain) << str(app->standardError());
    EXPECT_PRED2(sameWithinOnePixel, xvfb.windowGeometry(*rightAgain).value_or(QRect()),
                 rightGeometry);
    EXPECT_PRED2(sameWithinOnePixel, xvfb.windowGeometry(*leftAgain).value_or(QRect()),
                 leftGeometry);
    EXPECT_EQ(xvfb.visibleWindows().size(), 2) << "the closed note reopened, or a new one opened";
}

TEST_F(EndToEndTest, ClosingTheOnlyNoteLeavesANewNoteForTheNextStart)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("Gone for now")));
    const std::optional<QString> name = waitForNoteWithText(QStringLiteral("Gone for now"));
    ASSERT_TRUE(name) << str(app->standardError());
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(waitForRecord(*name, [](const QVariantMap &r) { return !isVisibleIn(r); }));
    ASSERT_TRUE(app->sendSignal(SIGTERM));
    ASSERT_EQ(app->waitForExit(), 0) << str(app->standardError());
    const QByteArray closedFile = profile.fileBytes(*name);

    const std::optional<Window> fresh = launchWithNewNote(app);
    ASSERT_TRUE(fresh) << "no new note at the next start\n" << str(app->standardError());
    EXPECT_EQ(xvfb.visibleWindows().size(), 1);
    EXPECT_EQ(profile.noteNames(), QStringList{*name}) << "an untouched new note was stored";
    EXPECT_EQ(profile.fileBytes(*name), closedFile);
}

struct TerminationSignal {
    int number;
    const char *name;
};

void PrintTo(const TerminationSignal &signal, std::ostream *out)
{
    *out << signal.name;
}

class TerminationSignalTest : public EndToEndTest,
                              public ::testing::WithParamInterface<TerminationSignal>
{};

// The end comes between two save passes: only the last save can keep the edit.
TEST_P(TerminationSignalTest, EditsTypedJustBeforeTheSignalAreSaved)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    const std::optional<QString> name = typeBetweenTwoPasses(*note);
    ASSERT_TRUE(name) << str(app->standardError());

    const QDateTime signalled = QDateTime::currentDateTime();
    ASSERT_TRUE(app->sendSignal(GetParam().number));
    ASSERT_EQ(app->waitForExit(), 0) << str(app->standardError());
    expectSavedOnTheWayOut(*app, *name, signalled);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest,
                         ::testing::Values(TerminationSignal{SIGTERM, "SIGTERM"},
                                           TerminationSignal{SIGINT, "SIGINT"},
                                           TerminationSignal{SIGHUP, "SIGHUP"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The display server going away (a crash, or a session ended without a signal to us) makes
// Qt end the process at once.
TEST_F(EndToEndTest, EditsTypedJustBeforeTheDisplayGoesAreSaved)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << str(app->standardError());
    const std::optional<QString> name = typeBetweenTwoPasses(*note);
    ASSERT_TRUE(name) << str(app->standardError());

    const QDateTime lost = QDateTime::currentDateTime();
    xvfb.stopServer();
    ASSERT_TRUE(app->waitForExit().has_value()) << "crashed or hung\n" << str(app->standardError());
    expectSavedOnTheWayOut(*app, *name, lost);
}

TEST_F(EndToEndTest, SecondLaunchOpensANoteInTheRunningInstance)
{
    std::unique_ptr<NotelarkProcess> first;
    const std::optional<Window> note = launchWithNewNote(first);
    ASSERT_TRUE(note) << str(first->standardError());
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("Kept by the first")));
    const std::optional<QString> name = waitForNoteWithText(QStringLiteral("Kept by the first"));
    ASSERT_TRUE(name) << str(first->standardError());
    ASSERT_TRUE(waitUntil([&] { return xvfb.visibleWindows(newNoteTitle).isEmpty(); }));
    const QByteArray savedFile = profile.fileBytes(*name);

    const auto second = launch();
    ASSERT_TRUE(second->started());
    EXPECT_EQ(second->waitForExit(), 0) << str(second->standardError());

    EXPECT_TRUE(xvfb.waitForWindowCount(2)) << str(first->standardError());
    EXPECT_EQ(xvfb.visibleWindows(newNoteTitle).size(), 1);
    EXPECT_TRUE(first->isRunning());
    EXPECT_TRUE(second->writeTimes().isEmpty()) << str(second->standardError());
    EXPECT_EQ(profile.noteNames(), QStringList{*name});
    EXPECT_EQ(profile.fileBytes(*name), savedFile);
}

// What `make run` shows on a machine without a display, and the options that need none.
struct CommandLineCase {
    const char *name;
    QStringList arguments;
    bool succeeds;
    const char *expectedOutput; // in standard output when it succeeds, else standard error
    int exitCode = -1;          // when it matters which failure it is
};

void PrintTo(const CommandLineCase &run, std::ostream *out)
{
    *out << "notelark " << str(run.arguments.join(u' '));
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
protected:
    NoteProfile profile;
};

TEST_P(CommandLineTest, AnswersWithoutADisplay)
{
    ASSERT_TRUE(profile.isValid());
    const CommandLineCase &run = GetParam();
    NotelarkProcess app(profile, QString(), run.arguments);
    ASSERT_TRUE(app.started());
    const std::optional<int> exitCode = app.waitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "crashed or hung";

    const QString expected = QString::fromUtf8(run.expectedOutput);
    if (run.succeeds) {
        EXPECT_EQ(*exitCode, 0);
        EXPECT_TRUE(app.standardOutput().contains(expected)) << str(app.standardOutput());
        EXPECT_EQ(app.standardError(), QString());
    } else {
        EXPECT_NE(*exitCode, 0);
        if (run.exitCode >= 0) {
            EXPECT_EQ(*exitCode, run.exitCode);
        }
        const QString error = app.standardError();
        EXPECT_TRUE(error.contains(expected)) << str(error);
        EXPECT_TRUE(error.endsWith(u'\n') && error.count(u'\n') == 1)
            << "expected one line, got: " << str(error);
        EXPECT_EQ(app.standardOutput(), QString());
    }
    EXPECT_TRUE(profile.noteNames().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(profile.noteFolder())) << "a run without a display made files";
}

INSTANTIATE_TEST_SUITE_P(
    NoDisplay, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArguments", {}, false, "xvfb-run"},
        CommandLineCase{"Version", {QStringLiteral("--version")}, true, "Notelark"},
        CommandLineCase{"Help", {QStringLiteral("--help")}, true, "--version"},
        CommandLineCase{"ListOfAnEmptyStore", {"--list"}, true, ""},
        CommandLineCase{"UnknownOption",
                        {"--frobnicate"},
                        false,
                        "notelark: unknown option '--frobnicate' (see notelark "
                        "--help)\n",
                        2},
        CommandLineCase{
            "MissingArgument", {"--search"}, false, "notelark: --search needs a TERM", 2},
        CommandLineCase{"EmptyArgument", {"--show="}, false, "--show needs a non-empty NAME", 2},
        CommandLineCase{"RepeatedOption", {"--list", "--list"}, false, "--list is given twice", 2},
        CommandLineCase{"TwoCommands",
                        {"--new", "x", "--quit"},
                        false,
                        "--new and --quit cannot be combined",
                        2},
        CommandLineCase{
            "QuitWithNothingRunning", {"--quit"}, false, "notelark: Notelark is not running\n", 1}),
    [](const auto &info) { return std::string(info.param.name); });
