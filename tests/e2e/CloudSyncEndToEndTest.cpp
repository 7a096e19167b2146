/*
 * End-to-end tests of cloud sync between two running instances, a and b, whose account location is
 * one temporary folder created per test. SetUp signs both machines in to that folder before each
 * test. A test then starts the instances, types through each machine's X session and polls window
 * titles (shows) and replica contents (replicaTexts) until they converge. The tests cover
 * propagation, concurrent and conflicting edits, the folder vanishing, termination mid-edit,
 * passphrase sealing, a note made by a command-line launch and window moves.
 */
#include "SyncedMachines.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

// Converts to std::string so replica texts and paths can be streamed into gtest failure messages.
std::string str(const QString &text)
{
    return text.toStdString();
}

} // namespace

class CloudSyncEndToEndTest : public SyncedMachinesTest
{
protected:
    void SetUp() override
    {
        CloudAccountSettings account;
        // Each test gets a fresh empty shared folder, because the QTemporaryDir member is created
        // with the fixture and deleted with it.
        account.location = folder.path();
        signInBoth(account);
    }

    QTemporaryDir folder;
};

TEST_F(CloudSyncEndToEndTest, ANoteTypedOnOneMachineAppearsOnTheOther)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "typed on A"));
    // Timing starts once typing has returned, so it measures the save pass and the trip through
    // the folder.
    QElapsedTimer travelled;
    travelled.start();
    // One save pass (2 s) and the way through the folder.
    ASSERT_TRUE(b.shows("typed on A", std::chrono::milliseconds(5000))) << logs();
    EXPECT_EQ(b.replicaTexts(), QStringList({"typed on A"}));
    // Stored in gtest's XML report as a test property.
    RecordProperty("milliseconds", static_cast<int>(travelled.elapsed()));
}

TEST_F(CloudSyncEndToEndTest, EditsOfDifferentNotesAtTheSameTimeAllSurvive)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "a"));
    // A title of "a" shows the text was saved, so the next Ctrl+N does not leave the first note
    // unsaved.
    ASSERT_TRUE(a.shows("a")) << logs(); // titles follow the saves
    ASSERT_TRUE(a.xvfb.key(*a.window("a"), "ctrl+n"));
    ASSERT_TRUE(a.shows("New Note"));
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "b"));
    ASSERT_TRUE(b.shows("a") && b.shows("b")) << logs();

    QString onA = "a", onB = "b";
    for (int round = 0; round < 20; ++round) {
        // One digit per round keeps the text short: after 20 rounds each note is 21 characters,
        // within the 30 a title shows.
        const QString digit = QString::number(round % 10); // titles show 30 characters
        // B waits for A's last rebuild, so each types into a window that stays.
        ASSERT_TRUE(a.shows(onA) && b.shows(onB) && a.shows(onB) && b.shows(onA)) << logs();
        ASSERT_TRUE(a.append(onA, digit));
        ASSERT_TRUE(b.append(onB, digit));
        onA += digit;
        onB += digit;
        for (SyncedMachine *machine : {&a, &b})
            ASSERT_TRUE(machine->shows(onA) && machine->shows(onB)) << "round " << round << "\n"
                                                                    << logs();
    }
    for (SyncedMachine *machine : {&a, &b}) {
        EXPECT_TRUE(waitUntil([&] {
            // Compared as an ordered list: both replicas must hold exactly onA then onB.
            return machine->replicaTexts() == QStringList({onA, onB});
        })) << str(machine->replicaTexts().join(", "));
    }
}

TEST_F(CloudSyncEndToEndTest, OneNoteEditedOnBothKeepsBothTexts)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "base"));
    ASSERT_TRUE(b.shows("base")) << logs();
    // Typed on both within one save period: neither has seen the other's edit.
    ASSERT_TRUE(a.append("base", " A"));
    ASSERT_TRUE(b.append("base", " B"));
    for (SyncedMachine *machine : {&a, &b}) {
        EXPECT_TRUE(waitUntil([&] {
            const QStringList texts = machine->replicaTexts();
            return texts == QStringList({"(base A)", "base B"}) ||
                   texts == QStringList({"(base B)", "base A"});
        })) << str(machine->replicaTexts().join(", "))
            << "\n"
            << logs();
    }
    EXPECT_EQ(a.replicaTexts(), b.replicaTexts());
}

TEST_F(CloudSyncEndToEndTest, EditsMadeWhileTheFolderIsAwayArriveWhenItIsBack)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "before"));
    ASSERT_TRUE(b.shows("before")) << logs();

    // Renaming the folder removes the account location while a keeps editing.
    const QString away = folder.path() + ".away";
    ASSERT_TRUE(QDir().rename(folder.path(), away));
    ASSERT_TRUE(a.append("before", " and after"));
    ASSERT_TRUE(waitUntil([&] { return a.replicaTexts() == QStringList({"before and after"}); }))
        << logs();
    // A restart keeps the edit, from the replica alone.
    a.app->sendSignal(SIGTERM);
    ASSERT_EQ(a.app->waitForExit(), 0);
    a.start();
    ASSERT_TRUE(a.shows("before and after")) << logs();

    ASSERT_TRUE(QDir().rename(away, folder.path()));
    // Once the folder is back, b gets the edit within 15 s.
    EXPECT_TRUE(b.shows("before and after", std::chrono::milliseconds(15000))) << logs();
}

TEST_F(CloudSyncEndToEndTest, AnEditTypedJustBeforeTerminationReachesTheOtherMachine)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "first"));
    ASSERT_TRUE(b.shows("first")) << logs();
    ASSERT_TRUE(a.append("first", " last"));
    // 100 ms is well under the 2 s save pass, so the edit can only reach b if termination still
    // writes it out.
    QThread::msleep(100);
    a.app->sendSignal(SIGTERM);
    ASSERT_EQ(a.app->waitForExit(), 0) << logs();
    EXPECT_TRUE(b.shows("first last")) << logs();
}

TEST_F(CloudSyncEndToEndTest, TypingOnOneMachineWhileTheOtherSavesLandsInTheNoteTyped)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "A0"));
    ASSERT_TRUE(b.shows("A0")) << logs();
    ASSERT_TRUE(b.xvfb.key(*b.window("A0"), "ctrl+n"));
    ASSERT_TRUE(b.shows("New Note"));
    const std::optional<Window> mine = b.window("New Note");
    // Focuses b's new note synchronously, so keystrokes typed without a target window go to it.
    ASSERT_TRUE(b.xvfb.xdotool({"windowfocus", "--sync", QString::number(*mine)}).succeeded());

    // A saves a change every pass while B types without pause for about eight seconds.
    const QString typed = "the quick brown fox jumps over the lazy dog again and again";
    bool typedAll = false;
    // Typing runs on its own thread so a keeps editing meanwhile; 59 characters at 130 ms each
    // take about 7.7 s.
    std::unique_ptr<QThread> typing(QThread::create([&] {
        typedAll = b.xvfb.xdotool({"type", "--delay", "130", "--", typed}).succeeded();
    }));
    typing->start();
    // Four passes of 2 s match the typing time; each replaces a's trailing digit, A0 becoming A1
    // up to A4, found whatever digit it holds.
    for (int i = 1; i <= 4; ++i) {
        const auto aWindow = a.xvfb.visibleWindows("^A[0-9]+$");
        if (!aWindow.isEmpty()) {
            a.xvfb.key(aWindow.first(), "BackSpace");
            a.xvfb.type(aWindow.first(), QString::number(i));
        }
        QThread::msleep(2000);
    }
    typing->wait();
    ASSERT_TRUE(typedAll);
    ASSERT_TRUE(waitUntil([&] {
        const QStringList texts = b.replicaTexts();
        return texts.contains(typed);
    })) << str(b.replicaTexts().join(" | "))
        << "\n"
        << logs();
    // Any text other than the typed line must be a's note, so none of b's keystrokes went to the
    // note a was saving.
    for (const QString &text : b.replicaTexts())
        EXPECT_TRUE(text == typed || text.startsWith("A"))
            << "keystrokes in another note: " << str(text);
}

TEST_F(CloudSyncEndToEndTest, WithAPassphraseANoteTravelsAndTheFolderHoldsOnlyCiphertext)
{
    CloudAccountSettings account;
    account.location = folder.path();
    account.passphrase = "tea at the ritz";
    // Signs both in again with a passphrase, replacing the sign-in done in SetUp.
    for (SyncedMachine *machine : {&a, &b})
        machine->signIn(account);
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "typed on A"));
    ASSERT_TRUE(b.shows("typed on A", std::chrono::milliseconds(8000))) << logs();
    EXPECT_EQ(b.replicaTexts(), QStringList({"typed on A"}));

    // The names of the notes, as the replicas keep them, appear nowhere in the folder.
    QStringList names;
    // Note names come from a's local replicas, which keep them readable.
    QDirIterator replicas(a.profile.home() + "/.local/share/Notelark2/replicas", {"*.plist"},
                          QDir::Files, QDirIterator::Subdirectories);
    while (replicas.hasNext()) {
        const auto element = PropertyList::dictionaryWithContentsOfFile(replicas.next());
        if (element && element->contains("name"))
            names.append(element->value("name").toString());
    }
    ASSERT_FALSE(names.isEmpty());
    QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int sealed = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString path = files.filePath();
        // Only sealed files and the lock may exist in the shared folder.
        EXPECT_TRUE(path.endsWith(".sealed") || path.endsWith("/lock")) << str(path);
        sealed += path.endsWith(".sealed");
        EXPECT_FALSE(bytes.contains("plist") || bytes.contains("text")) << str(path);
        for (const QString &name : names) {
            // Each name must appear in neither a path nor file contents, as plain UTF-8 or as hex.
            for (const QByteArray &form : {name.toUtf8(), name.toUtf8().toHex()})
                EXPECT_FALSE(path.toUtf8().contains(form) || bytes.contains(form)) << str(path);
        }
    }
    EXPECT_GE(sealed, 1);
}

TEST_F(CloudSyncEndToEndTest, ANoteTheStartingCommandMakesReachesTheStoreAndTheOtherMachine)
{
    // Only b runs at first; a is started by the --new command itself.
    b.start();
    ASSERT_TRUE(b.shows("New Note")) << logs();
    // Not running yet: the command starts the application, and the note opens while the
    // application is still opening the store's notes.
    a.app = std::make_unique<NotelarkProcess>(a.profile, a.xvfb.display(),
                                              QStringList{"--new", "typed from the shell"});
    ASSERT_TRUE(a.shows("typed from the shell")) << logs();
    EXPECT_TRUE(b.shows("typed from the shell", std::chrono::milliseconds(8000))) << logs();

    // A second process with --quit must exit 0 and make the running instance exit 0 as well.
    NotelarkProcess quit(a.profile, a.xvfb.display(), {"--quit"});
    EXPECT_EQ(quit.waitForExit(), 0) << str(quit.standardError());
    EXPECT_EQ(a.app->waitForExit(), 0) << logs();
    EXPECT_TRUE(a.replicaTexts().contains("typed from the shell"))
        << str(a.replicaTexts().join(" | "));
}

TEST_F(CloudSyncEndToEndTest, ANoteMovedOnOneMachineMovesTheOthersKeyNoteAndStaysMoved)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "shared"));
    ASSERT_TRUE(b.shows("shared")) << logs();
    const auto before = a.xvfb.windowGeometry(*a.window("shared"));
    ASSERT_TRUE(before);
    const QRect moved(before->topLeft() + QPoint(180, 120), before->size());
    // Polls until the note's top-left is within 2 pixels of the target, looking under either title
    // since the append renames it.
    auto standsAt = [](SyncedMachine &machine, const QRect &place) {
        return waitUntil([&] {
            const auto note =
                machine.window("shared") ? machine.window("shared") : machine.window("shared!");
            const auto geometry = note ? machine.xvfb.windowGeometry(*note) : std::nullopt;
            return geometry && (geometry->topLeft() - place.topLeft()).manhattanLength() <= 2;
        });
    };

    // A's note stays the key window while B moves its copy of it, once B has settled into its
    // own reload of that note.
    QThread::msleep(1000);
    ASSERT_TRUE(b.xvfb.moveAndResize(*b.window("shared"), moved));
    EXPECT_TRUE(standsAt(a, moved)) << logs();
    // The append makes b reload the note; both windows must still stand at the moved place
    // afterwards.
    ASSERT_TRUE(a.append("shared", "!"));
    ASSERT_TRUE(b.shows("shared!")) << logs();
    EXPECT_TRUE(standsAt(b, moved)) << logs();
    EXPECT_TRUE(standsAt(a, moved)) << logs();
}
