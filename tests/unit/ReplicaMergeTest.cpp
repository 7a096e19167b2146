#include "cloud/ElementMerge.h"
#include "cloud/Replica.h"

#include "LogCapture.h"
#include "QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One machine's replica in a temporary folder, on a test clock.
struct Machine {
    // `skew`: how far this machine's clock is off.
    Machine(const QString &id, qint64 *clock, qint64 skew = 0) : replica(folder.path(), id)
    {
        replica.now = [clock, skew] { return *clock + skew; };
    }

    void save(const QString &name, const QString &text)
    {
        QVariantList array = replica.notesArray();
        array.erase(std::remove_if(array.begin(), array.end(),
                                   [&](const QVariant &v) {
                                       return v.toMap().value("name").toString() == name;
                                   }),
                    array.end());
        array.append(QVariantMap{{"name", name}, {"text", text}, {"visible", true}});
        replica.setNotesArray(array);
    }

    void remove(const QString &name)
    {
        QVariantList array = replica.notesArray();
        array.erase(std::remove_if(array.begin(), array.end(),
                                   [&](const QVariant &v) {
                                       return v.toMap().value("name").toString() == name;
                                   }),
                    array.end());
        replica.setNotesArray(array);
    }

    // "text" for an open note, "(text)" for a closed one, in the array's order.
    QStringList notes() const
    {
        QStringList notes;
        for (const QVariant &v : replica.notesArray()) {
            const QVariantMap record = v.toMap();
            const QString text = record.value("text").toString();
            notes.append(record.value("visible").toBool() ? text : "(" + text + ")");
        }
        return notes;
    }

    QTemporaryDir folder;
    Replica replica;
};

// Both machines take the other's notes and, as the application does on such a change, reload.
void exchange(Machine &a, Machine &b)
{
    const QList<NoteElement> fromA = a.replica.elements().values();
    const QList<NoteElement> fromB = b.replica.elements().values();
    a.replica.mergeRemote(fromB);
    b.replica.mergeRemote(fromA);
    a.replica.markShown();
    b.replica.markShown();
}

// A step of a history: a machine ('a' or 'b') saves or deletes a note, or takes the other's
// notes without reloading yet ('p'), or the two sync and reload ('=').
struct Step {
    char machine;
    char action; // 's' save, 'd' delete, 'p' pull, '=' sync
    QString name = {};
    QString text = {};
};

struct History {
    const char *title;
    std::vector<Step> steps;
    QStringList expected; // sorted notes on both machines after a final sync
};

class ConcurrentHistoryTest : public ::testing::TestWithParam<History>
{};

} // namespace

TEST_P(ConcurrentHistoryTest, BothMachinesEndWithTheSameNotesAndNoTextIsLost)
{
    qint64 clock = 1'000'000;
    Machine a("aaaa", &clock);
    Machine b("bbbb", &clock);
    for (const Step &step : GetParam().steps) {
        clock += 10;
        Machine &machine = step.machine == 'a' ? a : b;
        if (step.action == 's')
            machine.save(step.name, step.text);
        else if (step.action == 'd')
            machine.remove(step.name);
        else if (step.action == 'p')
            machine.replica.mergeRemote((&machine == &a ? b : a).replica.elements().values());
        else
            exchange(a, b);
    }
    exchange(a, b);
    exchange(a, b);
    QStringList onA = a.notes(), onB = b.notes();
    EXPECT_EQ(onA, onB) << "the machines disagree, order included";
    onA.sort();
    EXPECT_EQ(onA, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, ConcurrentHistoryTest,
    ::testing::Values(
        History{"different notes at once",
                {{'a', 's', "n1", "one"},
                 {'a', 's', "n2", "two"},
                 {'=', '='},
                 {'a', 's', "n1", "one by A"},
                 {'b', 's', "n2", "two by B"}},
                {"one by A", "two by B"}},
        History{
            "one note on both, B later",
            {{'a', 's', "n1", "base"}, {'=', '='}, {'a', 's', "n1", "A"}, {'b', 's', "n1", "B"}},
            {"(A)", "B"}},
        History{
            "one note on both, A later",
            {{'a', 's', "n1", "base"}, {'=', '='}, {'b', 's', "n1", "B"}, {'a', 's', "n1", "A"}},
            {"(B)", "A"}},
        History{"one after the other is no conflict",
                {{'a', 's', "n1", "base"},
                 {'=', '='},
                 {'a', 's', "n1", "A"},
                 {'=', '='},
                 {'b', 's', "n1", "B"}},
                {"B"}},
        History{"many edits on one side before a sync",
                {{'a', 's', "n1", "base"},
                 {'=', '='},
                 {'a', 's', "n1", "A1"},
                 {'a', 's', "n1", "A2"},
                 {'a', 's', "n1", "A3"}},
                {"A3"}},
        History{"same text typed on both sides",
                {{'a', 's', "n1", "base"},
                 {'=', '='},
                 {'a', 's', "n1", "same"},
                 {'b', 's', "n1", "same"}},
                {"same"}},
        History{
            "a deletion travels",
            {{'a', 's', "n1", "one"}, {'a', 's', "n2", "two"}, {'=', '='}, {'b', 'd', "n1", ""}},
            {"two"}},
        History{
            "a later edit beats a deletion",
            {{'a', 's', "n1", "base"}, {'=', '='}, {'a', 'd', "n1", ""}, {'b', 's', "n1", "kept"}},
            {"kept"}},
        History{
            "a later deletion keeps the edited text as a closed note",
            {{'a', 's', "n1", "base"}, {'=', '='}, {'b', 's', "n1", "typed"}, {'a', 'd', "n1", ""}},
            {"(typed)"}},
        History{"deleted on both sides",
                {{'a', 's', "n1", "base"}, {'=', '='}, {'a', 'd', "n1", ""}, {'b', 'd', "n1", ""}},
                {}},
        History{"a new note on each side",
                {{'a', 's', "n1", "from A"}, {'b', 's', "n2", "from B"}},
                {"from A", "from B"}},
        History{"an edit saved on what the window showed before another machine's arrived",
                {{'a', 's', "n1", "base"},
                 {'=', '='},
                 {'b', 's', "n1", "B"},
                 {'a', 'p'},
                 {'a', 's', "n1", "A"}},
                {"(B)", "A"}},
        History{"a conflict, then both edit the winner",
                {{'a', 's', "n1", "base"},
                 {'=', '='},
                 {'a', 's', "n1", "A"},
                 {'b', 's', "n1", "B"},
                 {'=', '='},
                 {'a', 's', "n1", "A again"},
                 {'=', '='},
                 {'b', 's', "n1", "B again"}},
                {"(A)", "B again"}}),
    [](const ::testing::TestParamInfo<History> &info) {
        std::string name = info.param.title;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

// Clocks two hours apart: of two edits that did not see each other, made a minute apart by
// machines that had met before, the later wins whichever clock is behind.
TEST(ReplicaMergeTest, TheLaterOfTwoConcurrentEditsWinsWhateverTheClocks)
{
    const qint64 hour = 3'600'000;
    for (const bool behindIsLater : {true, false}) {
        SCOPED_TRACE(behindIsLater ? "the machine behind edits later" : "the one ahead does");
        qint64 clock = 1'000'000'000'000;
        Machine ahead("aaaa", &clock, hour), behind("bbbb", &clock, -hour);
        ahead.save("n1", "base");
        exchange(ahead, behind);
        clock += 60'000;
        (behindIsLater ? ahead : behind).save("n1", "earlier");
        clock += 60'000;
        (behindIsLater ? behind : ahead).save("n1", "later");
        exchange(ahead, behind);
        exchange(ahead, behind);
        QStringList notes = ahead.notes();
        notes.sort();
        EXPECT_EQ(notes, QStringList({"(earlier)", "later"}));
        EXPECT_EQ(ahead.notes(), behind.notes());
    }
}

TEST(ReplicaMergeTest, MachinesThatMeetConflictsInAnyOrderAgree)
{
    qint64 clock = 1'000'000;
    Machine a("aaaa", &clock), b("bbbb", &clock), c("cccc", &clock);
    a.save("n1", "base");
    b.replica.mergeRemote(a.replica.elements().values());
    c.replica.mergeRemote(a.replica.elements().values());
    clock += 10;
    a.save("n1", "A");
    clock += 10;
    b.save("n1", "B");
    clock += 10;
    c.save("n1", "C");

    Machine first("dddd", &clock), second("eeee", &clock);
    for (Machine *m : {&a, &b, &c})
        first.replica.mergeRemote(m->replica.elements().values());
    for (Machine *m : {&c, &a, &b})
        second.replica.mergeRemote(m->replica.elements().values());
    QStringList notes = first.notes();
    notes.sort();
    EXPECT_EQ(notes, QStringList({"(A)", "(B)", "C"}));
    EXPECT_EQ(first.replica.notesArray(), second.replica.notesArray());
}

// Two machines of one id (a copied profile) saving at the same millisecond make edits with
// equal stamps; whichever side meets them, the same text wins and the other is kept.
TEST(ReplicaMergeTest, EditsWithEqualStampsMergeAlikeOnBothSides)
{
    qint64 clock = 1'000'000;
    Machine a("same", &clock), b("same", &clock);
    a.save("n1", "base");
    b.replica.mergeRemote(a.replica.elements().values());
    clock += 10;
    a.save("n1", "A");
    b.save("n1", "B");
    exchange(a, b);
    EXPECT_EQ(a.replica.notesArray(), b.replica.notesArray());
    QStringList notes = a.notes();
    notes.sort();
    EXPECT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes.contains("A") || notes.contains("(A)"));
    EXPECT_TRUE(notes.contains("B") || notes.contains("(B)"));
}

TEST(ReplicaMergeTest, ASavedNoteMovesToTheEndOnEveryMachine)
{
    qint64 clock = 1'000'000;
    Machine a("aaaa", &clock), b("bbbb", &clock);
    for (const char *name : {"n1", "n2", "n3"}) {
        clock += 10;
        a.save(name, name);
    }
    clock += 10;
    a.save("n1", "n1"); // saved again unchanged: still moves to the end
    b.replica.mergeRemote(a.replica.elements().values());
    EXPECT_EQ(a.notes(), QStringList({"n2", "n3", "n1"}));
    EXPECT_EQ(b.notes(), a.notes());
}

TEST(ReplicaMergeTest, TheReplicaComesBackWithItsPendingEditsAfterARestart)
{
    qint64 clock = 1'000'000;
    QTemporaryDir folder;
    {
        Replica replica(folder.path(), "aaaa");
        replica.now = [&clock] { return clock; };
        replica.setNotesArray({QVariantMap{{"name", "n1"}, {"text", "one"}}});
        replica.setNotesArray(
            {QVariantMap{{"name", "n1"}, {"text", "one"}}, QVariantMap{{"name", "n2"}}});
        replica.markPushed({replica.elements().value("n1")});
    }
    Replica reopened(folder.path(), "aaaa");
    reopened.now = [] { return qint64(0); }; // a clock that went backwards
    reopened.load();
    ASSERT_EQ(reopened.notesArray().size(), 2);
    ASSERT_EQ(reopened.pendingElements().size(), 1);
    EXPECT_EQ(reopened.pendingElements().first().name, "n2");
    const qint64 before = reopened.elements().value("n2").stamp.clock;
    reopened.setNotesArray({QVariantMap{{"name", "n2"}, {"text", "edited"}}});
    EXPECT_GT(reopened.elements().value("n2").stamp.clock, before)
        << "a new edit must be later than every edit the replica has seen";
}

TEST(ReplicaMergeTest, UnusableRemoteElementsAreSkippedWithALogLine)
{
    qint64 clock = 1'000'000;
    Machine a("aaaa", &clock);
    a.save("n1", "mine");
    LogCapture log;
    NoteElement good{
        "n2", {{"name", "elsewhere"}, {"text", "theirs"}}, false, {5, "bbbb"}, {{"bbbb", 5}}};
    NoteElement slash = good, dot = good, badMachine = good;
    slash.name = "../escape";
    dot.name = ".hidden";
    badMachine.name = "n3";
    badMachine.stamp.machine = "../x";
    EXPECT_TRUE(a.replica.mergeRemote({slash, dot, badMachine, good}));
    EXPECT_EQ(log.lines().size(), 3);
    ASSERT_EQ(a.replica.notesArray().size(), 2);
    EXPECT_EQ(a.replica.elements().value("n2").record.value("name").toString(), "n2")
        << "a note is known by its element's name";
}

TEST(ReplicaMergeTest, ABadArrayFromTheApplicationKeepsTheGoodRecords)
{
    qint64 clock = 1'000'000;
    Machine a("aaaa", &clock);
    LogCapture log;
    a.replica.setNotesArray({QVariant("not a record"), QVariantMap{{"text", "no name"}},
                             QVariantMap{{"name", "n1"}, {"text", "first"}},
                             QVariantMap{{"name", "n1"}, {"text", "second"}}});
    EXPECT_EQ(log.lines().size(), 3);
    ASSERT_EQ(a.replica.notesArray().size(), 1);
    EXPECT_EQ(a.replica.notesArray().first().toMap().value("text"), "second");
}

TEST(NoteElementTest, ReadsBackWhatItWritesAndRefusesWhatItCannotRead)
{
    const NoteElement element{
        "n1", {{"name", "n1"}, {"text", "t"}}, false, {42, "aaaa"}, {{"aaaa", 42}, {"bbbb", 7}}};
    EXPECT_EQ(NoteElement::fromPlist(element.toPlist()), element);

    struct Case {
        const char *why;
        QString key;
        QVariant value;
    };
    const Case cases[] = {
        {"newer format", "format", qint64(99)},
        {"no format", "format", QVariant()},
        {"name not a string", "name", qint64(3)},
        {"empty name", "name", QString()},
        {"record not a dictionary", "record", QVariantList{1, 2}},
        {"clock not a number", "clock", "soon"},
        {"history not numbers", "history", QVariantMap{{"aaaa", "x"}}},
        // A clock past 2^63 in a file reads as a negative number: it would make two machines
        // merge the same versions into different histories.
        {"negative clock", "clock", qint64(-1)},
        {"negative history", "history", QVariantMap{{"aaaa", qint64(-5)}}},
    };
    for (const Case &c : cases) {
        QVariantMap plist = element.toPlist();
        if (c.value.isValid())
            plist.insert(c.key, c.value);
        else
            plist.remove(c.key);
        QString why;
        EXPECT_FALSE(NoteElement::fromPlist(plist, &why)) << c.why;
        EXPECT_FALSE(why.isEmpty()) << c.why;
    }
}
