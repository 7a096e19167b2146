// The command line of the real notelark binary: commands handed to a running instance on a
// private X server, and listing and searching a crafted note folder with no display at all.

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
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>

using e2e::str;
using e2e::waitUntil;
using namespace std::chrono_literals;

namespace {

// A note file as the application writes it, text encrypted.
void writeNote(const NoteProfile &profile, const QString &name, const QString &text, bool visible,
               const QString &colour)
{
    // The folder is made first so the first note of a fresh profile has somewhere to go; a failed
    // write ends only this helper, and the calling test goes on without that note.
    QDir().mkpath(profile.noteFolder());
    // Only name, text, visibility and colour are written; the text is encrypted with the
    // application's own passphrase so the binary can read it back.
    const QVariantMap record{{"name", name},
                             {"text", AES256::encryptString(text, AppDelegate::passphrase)},
                             {"visible", visible},
                             {"colour", colour}};
    // The file is named after the note, so the name doubles as the key that record() and --show
    // look up.
    ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + u'/' + name));
}

// The outcome of one command-line run, its output read only after the process has ended.
struct ShellRun {
    // Empty when the run crashed or ran past the deadline, so comparing it with 0 then fails.
    std::optional<int> exitCode;
    QString out;
    QString err;
};

// Runs the binary to its end and then reads both output files; it blocks, so it suits client
// commands that return by themselves.
ShellRun runNotelark(const NoteProfile &profile, const QString &display,
                     const QStringList &arguments)
{
    NotelarkProcess process(profile, display, arguments);
    ShellRun run;
    run.exitCode = process.waitForExit();
    run.out = process.standardOutput();
    run.err = process.standardError();
    return run;
}

} // namespace

class ShellCommands : public NotelarkTest
{
protected:
    ShellRun notelark(const QStringList &arguments)
    {
        // The display of the private X server, the same one the launched instance runs on.
        return runNotelark(profile, xvfb.display(), arguments);
    }
};

TEST_F(ShellCommands, NewFromTheShellOpensATitledNoteSavedWithinOnePass)
{
    std::unique_ptr<NotelarkProcess> app;
    ASSERT_TRUE(launchWithNewNote(app)) << str(app->standardError());

    // Handed to the running instance: the client exits 0 while the window opens in the instance
    // started above.
    const ShellRun run = notelark({"--new", "from the shell"});
    EXPECT_EQ(run.exitCode, 0) << str(run.err);
    EXPECT_TRUE(xvfb.waitForWindow("^from the shell$")) << str(app->standardError());
    // One save pass is 2 s; the file is there well within two.
    std::optional<QString> name;
    // The assignment inside the lambda keeps the name the last poll found; 4 s is two save passes.
    EXPECT_TRUE(
        waitUntil([&] { return (name = profile.noteWithText("from the shell")).has_value(); }, 4s))
        << str(app->standardError());
    EXPECT_TRUE(app->isRunning());

    // Searching while it runs reads the same file.
    const ShellRun found = notelark({"--search", "FROM THE"});
    EXPECT_EQ(found.exitCode, 0) << str(found.err);
    EXPECT_EQ(found.out.count(u'\n'), 1) << str(found.out);
    EXPECT_TRUE(found.out.contains("\topen\t")) << str(found.out);
    EXPECT_TRUE(found.out.endsWith("\tfrom the shell\n")) << str(found.out);
}

TEST_F(ShellCommands, ANoteKeptAboveAsksTheWindowManagerToKeepItAbove)
{
    writeNote(profile, "20260101090000001", "kept above", true, "Yellow");
    writeNote(profile, "20260101090000002", "ordinary", true, "Green");
    // The record exists because writeNote just wrote it; it is rewritten whole with keepAbove
    // added.
    auto record = profile.record("20260101090000001").value();
    record.insert("keepAbove", true);
    ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + "/20260101090000001"));

    const auto app = launch();
    const auto keptAbove = xvfb.waitForWindow("^kept above$");
    const auto ordinary = xvfb.waitForWindow("^ordinary$");
    ASSERT_TRUE(keptAbove && ordinary) << str(app->standardError());
    // Asks the X server, through xprop, which window-manager states the window carries.
    const auto state = [&](XvfbSession::Window window) {
        return QString::fromUtf8(xvfb.run("xprop", {"-display", xvfb.display(), "-id",
                                                    QString::number(window), "_NET_WM_STATE"})
                                     .out);
    };
    EXPECT_TRUE(state(*keptAbove).contains("_NET_WM_STATE_ABOVE")) << str(state(*keptAbove));
    EXPECT_FALSE(state(*ordinary).contains("_NET_WM_STATE_ABOVE")) << str(state(*ordinary));
}

TEST_F(ShellCommands, NewStartsNotelarkWhenNoneRunsAndQuitEndsItWithItsLastSave)
{
    // With no instance running, --new starts the application itself with that note open.
    const auto app = launch({"--new", "first words"});
    ASSERT_TRUE(app->started());
    ASSERT_TRUE(xvfb.waitForWindow("^first words$")) << str(app->standardError());

    const ShellRun quit = notelark({"--quit"});
    EXPECT_EQ(quit.exitCode, 0) << str(quit.err);
    // The client returns once the application has let go of its socket, after its last save:
    // the file is already there.
    EXPECT_TRUE(profile.noteWithText("first words")) << str(app->standardError());
    EXPECT_EQ(app->waitForExit(), 0);

    // Once the instance has exited, a second --quit finds nothing to talk to and fails with exit
    // code 1.
    const ShellRun again = notelark({"--quit"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "notelark: Notelark is not running\n");
}

TEST_F(ShellCommands, ShowReopensAClosedNote)
{
    // Written as not visible, so the start opens no window for it.
    writeNote(profile, "20260101090000001", "closed one", false, "Blue");
    writeNote(profile, "20260101090000002", "open one", true, "Green");
    const auto app = launch();
    ASSERT_TRUE(xvfb.waitForWindow("^open one$")) << str(app->standardError());
    EXPECT_TRUE(xvfb.visibleWindows("^closed one$").isEmpty());

    const ShellRun show = notelark({"--show", "20260101090000001"});
    EXPECT_EQ(show.exitCode, 0) << str(show.err);
    EXPECT_TRUE(xvfb.waitForWindow("^closed one$"));
    // A missing record reads as an empty map and so as not visible, instead of failing inside the
    // lambda.
    EXPECT_TRUE(waitUntil([&] {
        return profile.record("20260101090000001")
            .value_or(QVariantMap())
            .value("visible")
            .toBool();
    })) << "the reopened note is not recorded as open";

    const ShellRun unknown = notelark({"--show", "20990101000000001"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "notelark: no note is named 20990101000000001\n");
}

// No X server here: unlike NotelarkTest, the runs get an empty display.
class ShellSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.isValid());
        writeNote(profile, "20260101090000001", "Buy milk\nand bread", true, "Yellow");
        // 40 + 4 + 156 = 200 characters; the summary expected below keeps 25 on each side of the
        // match, 54 in all.
        writeNote(profile, "20260101090000002", QString(40, u'a') + "Milk" + QString(156, u'b'),
                  false, "Blue");
        writeNote(profile, "20260101090000003", "nothing to see", true, "Pink");
    }
    ShellRun notelark(const QStringList &arguments)
    {
        return runNotelark(profile, QString(), arguments);
    }

    NoteProfile profile;
};

TEST_F(ShellSearch, FindsTheCraftedNotesWithoutADisplayAndNeverWrites)
{
    const QFileInfo folderBefore(profile.noteFolder());
    const QStringList namesBefore = profile.noteNames();

    const ShellRun milk = notelark({"--search", "MILK"});
    EXPECT_EQ(milk.exitCode, 0) << str(milk.err);
    // The first note's line break turns into a space in the summary, and the third note, which has
    // no match, is left out.
    EXPECT_EQ(milk.out, "20260101090000001\topen\tYellow\tBuy milk and bread\n"
                        "20260101090000002\tclosed\tBlue\t" +
                            QString(25, u'a') + "Milk" + QString(25, u'b') + "\n");
    EXPECT_EQ(milk.err, QString());

    // No match gives exit code 1 and no output.
    const ShellRun none = notelark({"--search", "cheese"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, QString());

    const ShellRun listed = notelark({"--list", "--json"});
    EXPECT_EQ(listed.exitCode, 0);
    // One JSON object per line, one for each of the three notes, with keys in alphabetical order.
    EXPECT_EQ(listed.out.count(u'\n'), 3);
    EXPECT_TRUE(listed.out.startsWith(
        R"({"colour":"Yellow","name":"20260101090000001","open":true,"summary":"Buy milk and bread"})"))
        << str(listed.out);

    // Same names and an unchanged folder time show that no command wrote to the folder.
    EXPECT_EQ(profile.noteNames(), namesBefore);
    EXPECT_EQ(QFileInfo(profile.noteFolder()).lastModified(), folderBefore.lastModified());
    // No lock file appears, so these commands never set up a running instance.
    EXPECT_FALSE(QFileInfo::exists(profile.home() + "/.config/Notelark2/instance.lock"));
}
