/*
 * Runs the command-line client against an application that the harness launches in this process,
 * while the test holds the single-instance lock and passes each request on to the application.
 * runClient puts the client on a worker thread and keeps pumping this thread's event loop, so the
 * answer comes from the same loop the notes live on. The client's error and output streams come
 * back as strings. The fixture claims the instance before each test, so every client made with the
 * same key and lock folder finds one running. The failure tests build a lock holder by hand to get
 * a silent socket or one owned by another user.
 */
#include "AppHarness.h"
#include "Eventually.h"

#include "cli/InstanceClient.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/SingleInstance.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <optional>

#include <unistd.h>

namespace K = StickiePlistKey;

namespace {

// What one client call left behind: its exit code, what it wrote to its error and output streams,
// and the wall time it took, which the timeout test bounds.
struct ClientRun {
    int exitCode = -1;
    QString errors;
    QString output;
    qint64 milliseconds = 0;
};

// The client blocks while it asks; the running application answers from this thread's event
// loop, so the client runs on another thread while this one serves.
ClientRun runClient(const QString &key, const QString &lockFolder, const CommandLine &commandLine)
{
    // Anonymous temporary files take the place of the terminal; the reader lambda below rewinds
    // each one and closes it.
    std::FILE *errors = std::tmpfile();
    std::FILE *output = std::tmpfile();
    QElapsedTimer clock;
    clock.start();
    // The lambda captures the files and the arguments by reference, which holds because get below
    // is reached only after the loop sees the future ready, before this function returns.
    auto exitCode = std::async(std::launch::async, [&] {
        SingleInstance later(key, lockFolder);
        return InstanceClient::send(later, commandLine, errors, output);
    });
    // Each pass serves events for at most 10 ms, so a finished client is noticed within about that
    // long and the measured time stays close to the client's own.
    while (exitCode.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // One more pass delivers whatever the answered request posted, so callers can inspect new
    // windows as soon as this returns.
    QCoreApplication::processEvents();
    ClientRun run;
    run.exitCode = exitCode.get();
    run.milliseconds = clock.elapsed();
    const auto read = [](std::FILE *file) {
        std::rewind(file);
        char buffer[4096] = {};
        // At most 4095 bytes are read from each file and longer output is cut there, which is
        // ample for the one-line messages checked here.
        const auto count = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        return QString::fromUtf8(buffer, static_cast<qsizetype>(count));
    };
    run.errors = read(errors);
    run.output = read(output);
    return run;
}

// Puts the value into the field its action reads and leaves the others empty: command(Show, "n")
// sets only the name, and command(Quit) sets none.
CommandLine command(CommandLine::Action action, const QString &value = QString())
{
    CommandLine line;
    line.action = action;
    line.text = action == CommandLine::Action::New ? value : QString();
    line.name = action == CommandLine::Action::Show ? value : QString();
    line.source = action == CommandLine::Action::Import ? value : QString();
    return line;
}

class CommandLineClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.launch();
        // The key is the harness's home folder, so each test gets its own socket and lock, and
        // runClient reaches this instance by passing the same two strings.
        instance.emplace(key(), lockFolder());
        // A fatal failure here ends the test before any client is started against an instance that
        // would not answer.
        ASSERT_TRUE(instance->claim());
        // Every request goes to the application's import answer whatever its command, and that
        // result is what the client reports.
        instance->setRequestHandler([this](const SingleInstance::Request &request) {
            return harness.app().answerImportRequest(request.command, request.argument);
        });
    }

    ClientRun run(const CommandLine &commandLine)
    {
        return runClient(key(), lockFolder(), commandLine);
    }
    QString key() const { return harness.env.home(); }
    QString lockFolder() const { return harness.env.home() + "/lock"; }

    // Linear search by stored name; it returns nullptr when no window has that name, which the
    // tests assert against.
    StickieWindowController *controllerNamed(const QString &name)
    {
        for (StickieWindowController *controller : harness.controllers()) {
            if (controller->stickieAutosaveName() == name)
                return controller;
        }
        return nullptr;
    }

    AppHarness harness;
    // Optional so that a test can destroy the instance mid-run and close its socket, as a quitting
    // process would.
    std::optional<SingleInstance> instance;
};

} // namespace

TEST_F(CommandLineClient, NewNoteWithTextIsShownTitledAndStoredAtTheNextPass)
{
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {"from the shell", "from the shell"},
        {"  line one\nline two ☃ ünïcode", "line one\nline two ☃ ünïcode"},
        {QString(80, u'x').append(u'\n').repeated(13000), QString(30, u'x')}, // 1 MB
    };
    // For each text, one window is added at the back of the list, visible and titled from the
    // text, and a save pass writes it encrypted and marked visible. In the second case the title
    // drops the leading spaces. In the third, 13000 lines of 81 characters (1,053,000 in all) are
    // titled by the first 30.
    for (const auto &c : cases) {
        const size_t before = harness.controllers().size();
        const ClientRun result = run(command(CommandLine::Action::New, c.text));
        EXPECT_EQ(result.exitCode, 0) << qPrintable(result.errors);
        ASSERT_EQ(harness.controllers().size(), before + 1);
        StickieWindowController *note = harness.controllers().back();
        EXPECT_TRUE(note->window()->isVisible());
        EXPECT_EQ(note->getText(), c.text);
        EXPECT_EQ(note->window()->windowTitle(), c.title);

        // The record exists only after this pass, not when the note opens.
        harness.runSavePass();
        const auto record = harness.env.readNoteRecord(note->stickieAutosaveName());
        ASSERT_TRUE(record);
        EXPECT_EQ(
            harness.app().decryptString(record->value(K::text).toString(), AppDelegate::passphrase),
            c.text);
        EXPECT_TRUE(record->value(K::visible).toBool());
    }
}

TEST_F(CommandLineClient, NewNoteWithoutTextIsNotStoredUntilTheUserWrites)
{
    // With no text the note still opens, and nothing is stored because no one has typed in it.
    const ClientRun result = run(command(CommandLine::Action::New));
    EXPECT_EQ(result.exitCode, 0);
    StickieWindowController *note = harness.controllers().back();
    EXPECT_TRUE(note->window()->isVisible());
    harness.runSavePass();
    EXPECT_FALSE(harness.env.readNoteRecord(note->stickieAutosaveName()));
}

TEST_F(CommandLineClient, ShowBringsForwardOrReopensANoteAndRefusesAnUnknownName)
{
    // A note closed in this run, a note closed before it started, an open one.
    harness.env.writeNoteRecord("20260101120000001",
                                harness.record("20260101120000001", "closed before", false));
    // The harness launch leaves one visible note, and that is the open one.
    StickieWindowController *open = harness.visibleControllers().front();
    const QString openName = open->stickieAutosaveName();
    ASSERT_EQ(run(command(CommandLine::Action::New, "closed now")).exitCode, 0);
    StickieWindowController *closedNow = harness.controllers().back();
    const QString closedNowName = closedNow->stickieAutosaveName();
    // Closing and saving marks its record as not visible, which is checked before Show is asked to
    // reopen it.
    closedNow->window()->close();
    harness.runSavePass();
    ASSERT_FALSE(harness.env.readNoteRecord(closedNowName)->value(K::visible).toBool());

    // Each kind is shown by name: the open one is brought forward, and the other two are opened
    // again from their records.
    for (const QString &name : {openName, closedNowName, QString("20260101120000001")}) {
        SCOPED_TRACE(qPrintable(name));
        const ClientRun result = run(command(CommandLine::Action::Show, name));
        EXPECT_EQ(result.exitCode, 0) << qPrintable(result.errors);
        StickieWindowController *shown = controllerNamed(name);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->window()->isVisible());
    }
    // One window per note, and the reopened ones are recorded as open.
    EXPECT_EQ(harness.controllers().size(), 3u);
    EXPECT_EQ(controllerNamed("20260101120000001")->getText(), "closed before");
    harness.runSavePass();
    for (const QString &name : {closedNowName, QString("20260101120000001")})
        EXPECT_TRUE(harness.env.readNoteRecord(name)->value(K::visible).toBool())
            << qPrintable(name);

    // A name with no record, and one made of dot-dot parts and slashes, both give exit code 1 and
    // the same message with the name echoed, and neither opens a window.
    for (const QString &name : {QString("20990101000000001"), QString("../../etc/passwd")}) {
        const ClientRun unknown = run(command(CommandLine::Action::Show, name));
        EXPECT_EQ(unknown.exitCode, 1);
        EXPECT_EQ(unknown.errors, "notelark: no note is named " + name + "\n");
    }
    EXPECT_EQ(harness.controllers().size(), 3u);
}

TEST_F(CommandLineClient, QuitEndsTheRunningApplicationAfterItsLastSave)
{
    ASSERT_EQ(run(command(CommandLine::Action::New, "unsaved")).exitCode, 0);
    const QString name = harness.controllers().back()->stickieAutosaveName();
    std::FILE *errors = std::tmpfile();
    // Not runClient: that would pump events itself, while here the quit has to end a loop the test
    // runs on its own. The client's output stream is left at its default.
    auto exitCode = std::async(std::launch::async, [&] {
        SingleInstance later(key(), lockFolder());
        return InstanceClient::send(later, command(CommandLine::Action::Quit), errors);
    });
    // The application's event loop, which the quit ends.
    QEventLoop loop;
    // If the quit never comes, the timer ends the loop with 99, so the check below fails instead
    // of hanging.
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
    EXPECT_EQ(loop.exec(), 0);
    harness.quit();
    instance.reset(); // the process ends: its socket closes
    // This is read only after the instance is gone, because the reply to a quit is its socket
    // closing.
    EXPECT_EQ(exitCode.get(), 0);
    std::fclose(errors);
    // No save pass ran for this note, so its record can only come from the save made on quitting.
    EXPECT_TRUE(harness.env.readNoteRecord(name));
}

// An alert holds the application: commands that arrive meanwhile are done once it is closed,
// and a quit says so at once instead of leaving its asker waiting for an end that never comes.
TEST_F(CommandLineClient, CommandsThatArriveWhileAnAlertIsOpenAreDoneWhenItCloses)
{
    const size_t before = harness.controllers().size();
    ClientRun newNote, quit;
    // Runs while the alert is up. Both clients are answered from inside it, and the new note gets
    // exit code 0 even though its window has not opened yet.
    harness.platform.alerts.whileShown = [&] {
        newNote = run(command(CommandLine::Action::New, "typed behind the alert"));
        quit = run(command(CommandLine::Action::Quit));
        // Behind the alert nothing happens yet.
        QCoreApplication::processEvents();
        EXPECT_EQ(harness.controllers().size(), before);
    };
    harness.app().cloudStorageRefused(
        QStringLiteral("the passphrase does not open the notes in /sync"));
    // Cleared so that no later alert runs the two clients again through references to these
    // locals.
    harness.platform.alerts.whileShown = nullptr;
    EXPECT_EQ(newNote.exitCode, 0) << qPrintable(newNote.errors);
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.errors,
              "notelark: an alert is open in Notelark; it quits once the alert is closed\n");

    // The application's own event loop once the alert is closed (a nested one would return at
    // once after an earlier quit): the note opens, then it quits.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // exit(99) from the timer turns a quit that never comes into a failed check instead of a
    // blocked run.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    giveUp.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // The deferred new note was made before the deferred quit ended the loop.
    ASSERT_EQ(harness.controllers().size(), before + 1);
    StickieWindowController *note = harness.controllers().back();
    EXPECT_EQ(note->getText(), "typed behind the alert");
    const QString name = note->stickieAutosaveName();
    harness.quit();
    EXPECT_TRUE(harness.env.readNoteRecord(name));
}

TEST(CommandLineClientFailures, AnInstanceThatDoesNotAnswerIsReportedWithinTwoSeconds)
{
    QTemporaryDir folder;
    // The lock is only taken, not claimed, so nothing answers under this key.
    SingleInstance holder(folder.path(), folder.path() + "/lock");
    ASSERT_TRUE(holder.tryLock());
    // The lock is held; one case without a socket, one with a socket that accepts and is silent.
    for (const bool listening : {false, true}) {
        // Made on each pass but listened on only in the second, where it accepts connections and
        // never reads or writes.
        QLocalServer silent;
        if (listening) {
            // Removes any socket file of that name first, so that listen does not fail on one left
            // behind.
            QLocalServer::removeServer(holder.serverName());
            ASSERT_TRUE(silent.listen(holder.serverName()));
        }
        const ClientRun result = runClient(folder.path(), folder.path() + "/lock",
                                           command(CommandLine::Action::New, "x"));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, "notelark: a Notelark is running but did not answer within 2 s\n");
        EXPECT_GE(result.milliseconds, 1900);
        EXPECT_LT(result.milliseconds, 4000);
    }
}

TEST(CommandLineClientFailures, ASocketOfAnotherUserIsNeverSpokenTo)
{
    // Only root can change a file's owner to another user, so for anyone else the test is skipped.
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a socket to another user";
    QTemporaryDir folder;
    SingleInstance holder(folder.path(), folder.path() + "/lock");
    ASSERT_TRUE(holder.tryLock());
    QLocalServer stranger;
    QLocalServer::removeServer(holder.serverName());
    ASSERT_TRUE(stranger.listen(holder.serverName()));
    // Hands the socket file to another user id while this process still listens on it.
    ASSERT_EQ(::chown(QFile::encodeName(holder.socketPath()).constData(), 65534, 65534), 0);

    const ClientRun result = runClient(folder.path(), folder.path() + "/lock",
                                       command(CommandLine::Action::New, "secret"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              "notelark: " + holder.socketPath() + " belongs to another user; nothing was sent\n");
    QCoreApplication::processEvents();
    // After the events are served there is still no pending connection, which shows the client
    // never connected.
    EXPECT_FALSE(stranger.hasPendingConnections());
}

TEST_F(CommandLineClient, HideAllShowAllAndToggleReachTheRunningInstance)
{
    StickieWindowController *note = harness.visibleControllers().front();
    // Each command is sent twice: a repeated hide all or show all leaves the state as it was, and
    // each toggle flips it. The launch note's visibility and the application's hidden flag stay
    // opposite at every step.
    const struct {
        CommandLine::Action action;
        bool shownAfter;
    } steps[] = {
        {CommandLine::Action::HideAll, false}, {CommandLine::Action::HideAll, false},
        {CommandLine::Action::Toggle, true},   {CommandLine::Action::Toggle, false},
        {CommandLine::Action::ShowAll, true},  {CommandLine::Action::ShowAll, true},
    };
    for (const auto &step : steps) {
        const ClientRun result = run(command(step.action));
        EXPECT_EQ(result.exitCode, 0) << qPrintable(result.errors);
        EXPECT_EQ(note->window()->isVisible(), step.shownAfter);
        EXPECT_EQ(harness.app().stickiesHidden(), !step.shownAfter);
    }
}

TEST_F(CommandLineClient, ImportIsDoneByTheRunningApplicationWhichReportsWhatItBrought)
{
    // The pads are written in the folder layout the import source reads: an info file that names
    // its content file, and the content itself.
    const QString pads = harness.env.home() + "/.config/xpad";
    QDir().mkpath(pads);
    QFile info(pads + "/info-A"), content(pads + "/content-A");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly) && content.open(QIODevice::WriteOnly));
    info.write("hidden 0\ncontent content-A\n");
    content.write("from Xpad");
    info.close();
    content.close();
    const size_t before = harness.visibleControllers().size();

    ClientRun result = run(command(CommandLine::Action::Import, "xpad"));
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.errors);
    EXPECT_EQ(result.output, "Xpad: 1 note imported\n");
    // The client's answer can arrive before the new window is counted, so the test polls until it
    // appears.
    ASSERT_EVENTUALLY_EQ(harness.visibleControllers().size(), before + 1);
    EXPECT_EQ(harness.visibleControllers().back()->getText(), "from Xpad");

    // An unknown source name fails with exit code 1, and the message names the source back.
    result = run(command(CommandLine::Action::Import, "elsewhere"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "notelark: no app is called 'elsewhere' (see notelark --help)\n");
}
