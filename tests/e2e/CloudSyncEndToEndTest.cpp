#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "cloud/CloudAccountFile.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

// One machine: its own display, its own HOME (and so its own machine id), signed in to the
// shared folder with cloud storage chosen.
struct Machine {
    void signIn(const QString &folder)
    {
        const QString config = profile.home() + "/.config/Notelark2";
        PropertyList::writeToFile({{"storeOption", qint64(1)}, {"verbosity", qint64(4)}},
                                  config + "/defaults.plist");
        CloudAccountSettings settings;
        settings.location = folder;
        CloudAccountFile(config + "/account.plist").write(settings);
    }

    void start() { app = std::make_unique<NotelarkProcess>(profile, xvfb.display()); }

    std::optional<Window> window(const QString &title) const
    {
        const auto windows = xvfb.visibleWindows("^" + QRegularExpression::escape(title) + "$");
        return windows.isEmpty() ? std::nullopt : std::optional(windows.first());
    }
    bool shows(const QString &title, std::chrono::milliseconds deadline = e2e::defaultDeadline)
    {
        return waitUntil([&] { return window(title).has_value(); }, deadline);
    }

    // Types at the end of the note with that title.
    bool append(const QString &title, const QString &text) const
    {
        const auto note = window(title);
        return note && xvfb.key(*note, "ctrl+End") && xvfb.type(*note, text);
    }

    // Every note the replica holds, "text" when open and "(text)" when closed, sorted.
    QStringList replicaTexts() const
    {
        QStringList texts;
        QDirIterator files(profile.home() + "/.local/share/Notelark2/replicas", {"*.plist"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const auto element = PropertyList::dictionaryWithContentsOfFile(files.next());
            if (!element || !element->contains("name") || element->value("deleted").toBool())
                continue;
            const QVariantMap record = element->value("record").toMap();
            const QString text =
                NoteProfile::decryptText(record.value("text").toString()).value_or("?");
            texts.append(record.value("visible").toBool() ? text : "(" + text + ")");
        }
        texts.sort();
        return texts;
    }

    QString log() const { return app ? app->standardError() : QString(); }

    XvfbSession xvfb;
    NoteProfile profile;
    std::unique_ptr<NotelarkProcess> app;
};

} // namespace

class CloudSyncEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (Machine *machine : {&a, &b}) {
            if (!machine->xvfb.unavailableReason().isEmpty())
                GTEST_SKIP() << str(machine->xvfb.unavailableReason());
            ASSERT_TRUE(machine->profile.isValid());
            machine->signIn(folder.path());
        }
    }

    // Both running, each with the new note a first start makes.
    void startBoth()
    {
        for (Machine *machine : {&a, &b}) {
            machine->start();
            ASSERT_TRUE(machine->shows("New Note")) << str(machine->log());
        }
    }

    std::string logs() const { return "A:\n" + str(a.log()) + "\nB:\n" + str(b.log()); }

    QTemporaryDir folder;
    Machine a, b;
};

TEST_F(CloudSyncEndToEndTest, ANoteTypedOnOneMachineAppearsOnTheOther)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "typed on A"));
    QElapsedTimer travelled;
    travelled.start();
    // One save pass (2 s) and the way through the folder.
    ASSERT_TRUE(b.shows("typed on A", std::chrono::milliseconds(5000))) << logs();
    EXPECT_EQ(b.replicaTexts(), QStringList({"typed on A"}));
    RecordProperty("milliseconds", static_cast<int>(travelled.elapsed()));
}

TEST_F(CloudSyncEndToEndTest, EditsOfDifferentNotesAtTheSameTimeAllSurvive)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "a"));
    ASSERT_TRUE(a.shows("a")) << logs(); // titles follow the saves
    ASSERT_TRUE(a.xvfb.key(*a.window("a"), "ctrl+n"));
    ASSERT_TRUE(a.shows("New Note"));
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "b"));
    ASSERT_TRUE(b.shows("a") && b.shows("b")) << logs();

    QString onA = "a", onB = "b";
    for (int round = 0; round < 20; ++round) {
        const QString digit = QString::number(round);
        // B waits for A's last rebuild, so each types into a window that stays.
        ASSERT_TRUE(a.shows(onA) && b.shows(onB) && a.shows(onB) && b.shows(onA)) << logs();
        ASSERT_TRUE(a.append(onA, digit));
        ASSERT_TRUE(b.append(onB, digit));
        onA += digit;
        onB += digit;
        for (Machine *machine : {&a, &b})
            ASSERT_TRUE(machine->shows(onA) && machine->shows(onB)) << "round " << round << "\n"
                                                                    << logs();
    }
    for (Machine *machine : {&a, &b}) {
        EXPECT_TRUE(waitUntil([&] {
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
    for (Machine *machine : {&a, &b}) {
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
    EXPECT_TRUE(b.shows("before and after", std::chrono::milliseconds(15000))) << logs();
}

TEST_F(CloudSyncEndToEndTest, AnEditTypedJustBeforeTerminationReachesTheOtherMachine)
{
    startBoth();
    ASSERT_TRUE(a.xvfb.type(*a.window("New Note"), "first"));
    ASSERT_TRUE(b.shows("first")) << logs();
    ASSERT_TRUE(a.append("first", " last"));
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
    ASSERT_TRUE(b.xvfb.xdotool({"windowfocus", "--sync", QString::number(*mine)}).succeeded());

    // A saves a change every pass while B types without pause for about eight seconds.
    const QString typed = "the quick brown fox jumps over the lazy dog again and again";
    bool typedAll = false;
    std::unique_ptr<QThread> typing(QThread::create([&] {
        typedAll = b.xvfb.xdotool({"type", "--delay", "130", "--", typed}).succeeded();
    }));
    typing->start();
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
    for (const QString &text : b.replicaTexts())
        EXPECT_TRUE(text == typed || text.startsWith("A"))
            << "keystrokes in another note: " << str(text);
}
