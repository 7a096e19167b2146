/*
 * Integration tests that run CloudKeyValueStore replicas against a real Redis server started by
 * RedisServer, and check what reaches the other replicas and what lands on the server. Each
 * Machine pairs a replica folder and machine id with a store that owns its RedisRemote. The
 * fixture builds machines with short timeouts and retries, so connection changes show up within
 * the patience window. Tests save notes through NotesArray and poll the other store with
 * QTest::qWaitFor. They inspect the server directly through server.run on the notes hash and lock
 * key, and search or count the lines LogCapture collects.
 */
#include "cloud/RedisRemote.h"
#include "LogCapture.h"
#include "NotesArray.h"
#include "RedisServer.h"
#include "cloud/CloudKeyValueStore.h"
#include "platform/PropertyList.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Milliseconds each wait in these tests allows; the test where the server loses its notes gives
// the joining machine twice this.
constexpr int patience = 8000;
// Key under which a store holds the list of note maps that textOf and texts read.
const QString notesArray = QStringLiteral("notesArray");
// Passphrase shared by the encrypted cases; the wrong-passphrase test differs from it only in its
// last word.
const QString passphrase = QStringLiteral("tea at the ritz");

// Builds the map NotesArray saves: the name identifies the note, the text is what the waits
// compare, and visible is always true.
QVariantMap note(const QString &name, const QString &text)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("text"), text},
            {QStringLiteral("visible"), true}};
}

// One machine: its own replica folder and machine id, a store on a Redis remote.
struct Machine {
    QString id;
    // Receives the RedisRemote that machine() moves in, so the remote pointer below is only used
    // while this store lives.
    std::unique_ptr<CloudKeyValueStore> store;
    // Non-owning pointer taken from remote.get() before the move, used to reach isAvailable and
    // accessRefused.
    RedisRemote *remote = nullptr;

    void save(const QVariantMap &record) const { NotesArray::save(*store, record); }
    // Returns the text of the first element whose name matches, or an empty string when none does,
    // so a missing note and an empty text look the same.
    QString textOf(const QString &name) const
    {
        for (const QVariant &element : store->objectForKey(notesArray).toList())
            if (element.toMap().value(QStringLiteral("name")).toString() == name)
                return element.toMap().value(QStringLiteral("text")).toString();
        return {};
    }
    // Sorted so comparisons ignore the order of the notes array.
    QStringList texts() const
    {
        QStringList all;
        for (const QVariant &element : store->objectForKey(notesArray).toList())
            all.append(element.toMap().value(QStringLiteral("text")).toString());
        all.sort();
        return all;
    }
    // Polls until the note holds exactly this text; returns false once patience runs out.
    bool waitForText(const QString &name, const QString &text) const
    {
        return QTest::qWaitFor([&] { return textOf(name) == text; }, patience);
    }
    // Polls the remote's own availability rather than any store state.
    bool waitUntilAvailable() const
    {
        return QTest::qWaitFor([&] { return remote->isAvailable(); }, patience);
    }
};

class RedisRemoteTest : public ::testing::Test
{
protected:
    // Default options start a plain server; PersistentRedisRemoteTest passes persistent ones
    // through here.
    explicit RedisRemoteTest(RedisServer::Options options = {}) : server(std::move(options)) {}

    // The URL must parse, since value() is taken without a check; the secret defaults to empty,
    // meaning no passphrase.
    Machine machine(const QString &id, const QString &url, const QString &secret = {})
    {
        auto remote = std::make_unique<RedisRemote>(RedisUrl::parse(url).url.value(), secret, id);
        // Short timings make going away and coming back show within patience: retries start at 50
        // ms and grow to at most 300 ms.
        remote->setTiming({.connectTimeoutMs = 1000,
                           .replyTimeoutMs = 2000,
                           .firstRetryMs = 50,
                           .longestRetryMs = 300});
        // The raw remote pointer is taken first because the unique_ptr is moved into the store on
        // the next step.
        Machine made{id, nullptr, remote.get()};
        // The replica folder is named by the id inside the temporary folder, so calling machine()
        // again with the same id reopens the same replica.
        made.store =
            std::make_unique<CloudKeyValueStore>(folders.filePath(id), id, std::move(remote));
        return made;
    }
    // Machine on the fixture's server with no passphrase.
    Machine machine(const QString &id) { return machine(id, server.url()); }

    // HGETALL returns field and value alternately, so one stored note gives two entries; a failed
    // reply gives an empty list.
    QList<QByteArray> serverValues() const
    {
        QList<QByteArray> values;
        const auto all = server.run({"HGETALL", "notelark:{default}:notes"});
        // When the command fails, the loop runs over an empty list.
        for (const RedisReply &element : all ? all->elements : QList<RedisReply>())
            values.append(element.text);
        return values;
    }

    RedisServer server;
    QTemporaryDir folders;
    LogCapture log;
};

TEST_F(RedisRemoteTest, NotesTravelBothWaysAndEachWriteSendsOnlyItsNote)
{
    Machine a = machine(QStringLiteral("machine-a"));
    Machine b = machine(QStringLiteral("machine-b"));
    // Both machines must be connected before any note is saved.
    ASSERT_TRUE(a.waitUntilAvailable() && b.waitUntilAvailable());
    // The spy is made before A's save so a changedExternally emitted for it is not missed.
    QSignalSpy bHeard(b.store.get(), &CloudKeyValueStore::changedExternally);

    a.save(note(QStringLiteral("20240101000000-1"), QStringLiteral("from A")));
    ASSERT_TRUE(b.waitForText(QStringLiteral("20240101000000-1"), QStringLiteral("from A")));
    // The signal may already have come during the wait above; only otherwise does this wait for
    // it.
    EXPECT_TRUE(!bHeard.isEmpty() || bHeard.wait(patience));
    b.save(note(QStringLiteral("20240101000000-2"), QStringLiteral("from B")));
    ASSERT_TRUE(a.waitForText(QStringLiteral("20240101000000-2"), QStringLiteral("from B")));
    // B edits A's note under the same name, so the server should still hold only two fields.
    b.save(note(QStringLiteral("20240101000000-1"), QStringLiteral("from A, edited on B")));
    ASSERT_TRUE(
        a.waitForText(QStringLiteral("20240101000000-1"), QStringLiteral("from A, edited on B")));

    // One slot per note, named by the note: the server holds two, readable as property lists.
    const auto fields = server.run({"HKEYS", "notelark:{default}:notes"});
    // Without a passphrase, each field is one note, so three saves of two names leave two.
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->elements.size(), 2);
    // Only values written as XML are checked as property lists.
    for (const QByteArray &value : serverValues()) {
        if (value.startsWith("<?xml")) {
            EXPECT_TRUE(PropertyList::dictionaryFromXml(value));
        }
    }
    // No lock key is expected without a passphrase; compare the encrypted test, which expects one.
    EXPECT_FALSE(server.run({"EXISTS", "notelark:{default}:lock"})->integer);
}

TEST_F(RedisRemoteTest, ConcurrentEditsOfDifferentNotesAllSurvive)
{
    Machine a = machine(QStringLiteral("machine-a"));
    Machine b = machine(QStringLiteral("machine-b"));
    ASSERT_TRUE(a.waitUntilAvailable() && b.waitUntilAvailable());
    QStringList expected;
    // Twenty rounds of saves on both machines with no wait between them, so writes of different
    // notes race each other.
    for (int round = 0; round < 20; ++round) {
        // Zero-padded to two digits, e.g. round 5 gives "A round 05".
        const QString textA = QStringLiteral("A round %1").arg(round, 2, 10, QLatin1Char('0'));
        const QString textB = QStringLiteral("B round %1").arg(round, 2, 10, QLatin1Char('0'));
        a.save(note(QStringLiteral("a-%1").arg(round), textA));
        b.save(note(QStringLiteral("b-%1").arg(round), textB));
        expected << textA << textB;
    }
    expected.sort();
    // Both must end with all forty texts; on failure A's list is printed.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return a.texts() == expected && b.texts() == expected; }, patience))
        << a.texts().join(QLatin1Char(',')).toStdString();
}

TEST_F(RedisRemoteTest, TheSameNoteEditedOnBothKeepsBothTexts)
{
    Machine a = machine(QStringLiteral("machine-a"));
    Machine b = machine(QStringLiteral("machine-b"));
    ASSERT_TRUE(a.waitUntilAvailable() && b.waitUntilAvailable());
    // A common first version on both sides before the conflicting edits.
    a.save(note(QStringLiteral("shared"), QStringLiteral("first")));
    ASSERT_TRUE(b.waitForText(QStringLiteral("shared"), QStringLiteral("first")));

    // Both edit the same note without waiting, so both writes start from "first"; neither text may
    // be lost, and "first" must be gone from both.
    a.save(note(QStringLiteral("shared"), QStringLiteral("A's edit")));
    b.save(note(QStringLiteral("shared"), QStringLiteral("B's edit")));
    const QStringList both{QStringLiteral("A's edit"), QStringLiteral("B's edit")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.texts() == both && b.texts() == both; }, patience))
        << a.texts().join(QLatin1Char(',')).toStdString() << " / "
        << b.texts().join(QLatin1Char(',')).toStdString();
}

class PersistentRedisRemoteTest : public RedisRemoteTest
{
protected:
    PersistentRedisRemoteTest() : RedisRemoteTest(persistent()) {}
    // Options for a server that keeps its data across stop and restart, which is why the note
    // "kept" is still there at the end.
    static RedisServer::Options persistent()
    {
        RedisServer::Options options;
        options.persistent = true;
        return options;
    }
};

TEST_F(PersistentRedisRemoteTest, EditsMadeOfflineOnBothSidesMeetWhenTheServerIsBack)
{
    Machine a = machine(QStringLiteral("machine-a"));
    Machine b = machine(QStringLiteral("machine-b"));
    ASSERT_TRUE(a.waitUntilAvailable() && b.waitUntilAvailable());
    a.save(note(QStringLiteral("kept"), QStringLiteral("before")));
    ASSERT_TRUE(b.waitForText(QStringLiteral("kept"), QStringLiteral("before")));
    // Cleared so the counts below only see lines from the outage on.
    log.clear();

    // Both remotes must notice the stop before the offline saves.
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !a.remote->isAvailable() && !b.remote->isAvailable(); }, patience));
    // These saves can only go to the replicas while the server is down.
    a.save(note(QStringLiteral("offline-a"), QStringLiteral("typed on A offline")));
    b.save(note(QStringLiteral("offline-b"), QStringLiteral("typed on B offline")));
    // A restarts meanwhile: its replica holds the edit.
    const QString replicaOfA = a.id;
    // Destroying the store releases the replica before the same id reopens it; a.remote then
    // points at the new remote.
    a.store.reset();
    a = machine(replicaOfA);
    // The offline edit is read back from the replica alone, with no server.
    EXPECT_EQ(a.textOf(QStringLiteral("offline-a")), QStringLiteral("typed on A offline"));
    // At 50 to 300 ms between retries, 800 ms gives several failed attempts.
    QTest::qWait(800); // several retries while the server is away

    ASSERT_TRUE(server.restart());
    EXPECT_TRUE(a.waitForText(QStringLiteral("offline-b"), QStringLiteral("typed on B offline")));
    EXPECT_TRUE(b.waitForText(QStringLiteral("offline-a"), QStringLiteral("typed on A offline")));
    // The persistent server kept what it held before the stop.
    EXPECT_EQ(b.textOf(QStringLiteral("kept")), QStringLiteral("before"));

    // Went away and came back: once each for B, however many retries were made.
    const QString away = QStringLiteral("is not available");
    const QString back = QStringLiteral("is available");
    // Counts log lines that hold the text and the loopback address; each bool match adds 0 or 1.
    auto countFor = [&](const QString &what) {
        int n = 0;
        for (const QString &line : log.lines())
            n += line.contains(what) && line.contains(QStringLiteral("127.0.0.1"));
        return n;
    };
    // A said "not available" once before and once after its restart; B once.
    EXPECT_EQ(countFor(away), 3);
    // Back once for B and once for A's new remote; A's first remote was destroyed while the server
    // was away.
    EXPECT_EQ(countFor(back), 2);
}

TEST_F(RedisRemoteTest, WithAPassphraseTheServerSeesNeitherNamesNorText)
{
    const QString url = server.url();
    Machine a = machine(QStringLiteral("machine-a"), url, passphrase);
    Machine b = machine(QStringLiteral("machine-b"), url, passphrase);
    ASSERT_TRUE(a.waitUntilAvailable() && b.waitUntilAvailable());
    a.save(note(QStringLiteral("20240101000000-7"), QStringLiteral("the secret recipe")));
    ASSERT_TRUE(
        b.waitForText(QStringLiteral("20240101000000-7"), QStringLiteral("the secret recipe")));

    // With a passphrase, a lock key is expected on the server.
    EXPECT_TRUE(server.run({"EXISTS", "notelark:{default}:lock"})->integer);
    const QList<QByteArray> values = serverValues();
    // One note stored: its field and its value.
    ASSERT_EQ(values.size(), 2); // one slot and its value
    for (const QByteArray &value : values) {
        // Neither the field nor the value shows the note's name, property-list markup or a key
        // name, so the field is not the plain note name.
        EXPECT_FALSE(value.contains("20240101000000")) << value.toStdString();
        EXPECT_FALSE(value.contains("plist"));
        EXPECT_FALSE(value.contains("visible"));
    }
}

TEST_F(RedisRemoteTest, AWrongPassphraseKeepsNotesLocalAndWritesNothing)
{
    const QString url = server.url();
    Machine a = machine(QStringLiteral("machine-a"), url, passphrase);
    ASSERT_TRUE(a.waitUntilAvailable());
    a.save(note(QStringLiteral("on-server"), QStringLiteral("written by A")));
    // Waits until A's note is on the server as one field and its value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverValues().size() == 2; }, patience));
    // Snapshot that B's refused attempts must leave unchanged.
    const QList<QByteArray> before = serverValues();

    // label names the case in traces, secret is what B uses, and said is text expected in the log.
    struct Case {
        const char *label;
        QString secret;
        const char *said;
    };
    const Case cases[] = {
        {"wrong passphrase", QStringLiteral("tea at the savoy"), "passphrase does not open"},
        {"no passphrase", QString(), "has no passphrase"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared per case so the search below sees only this case's lines.
        log.clear();
        // Same id in every case, so B's replica folder, with its local note, carries over into the
        // next case and the final part.
        Machine b = machine(QStringLiteral("machine-b"), url, c.secret);
        // The spy is made before waiting, so a refusal emitted at connection is caught.
        QSignalSpy refused(b.remote, &Remote::accessRefused);
        ASSERT_TRUE(refused.wait(patience));
        b.save(note(QStringLiteral("local-b"), QStringLiteral("kept on B")));
        // B tries to overwrite A's note; the server must keep A's version.
        b.save(note(QStringLiteral("on-server"), QStringLiteral("B's version")));
        // Leaves time for any write to reach the server before checking.
        QTest::qWait(300);
        EXPECT_FALSE(b.remote->isAvailable());
        EXPECT_EQ(b.textOf(QStringLiteral("local-b")), QStringLiteral("kept on B"));
        EXPECT_EQ(serverValues(), before);
        EXPECT_TRUE(std::any_of(log.lines().cbegin(), log.lines().cend(), [&](const QString &l) {
            return l.contains(QString::fromUtf8(c.said));
        }));
        // Releases B's replica before the next case reopens the same id.
        b.store.reset();
    }

    // The corrected passphrase resumes: B's notes and A's meet.
    Machine b = machine(QStringLiteral("machine-b"), url, passphrase);
    // The note kept locally through both refusals reaches the server and then A.
    EXPECT_TRUE(b.waitForText(QStringLiteral("local-b"), QStringLiteral("kept on B")));
    EXPECT_TRUE(a.waitForText(QStringLiteral("local-b"), QStringLiteral("kept on B")));
}

// What another program or a broken machine left on the server: each is logged and skipped when
// read; a machine that writes the note keeps the value aside under a key of its own and writes
// the note in its place, unless a newer version wrote it.
TEST_F(RedisRemoteTest, UnreadableElementsAreKeptAsideAndReplacedUnlessNewer)
{
    const QString url = server.url();
    Machine a = machine(QStringLiteral("machine-a"), url, passphrase);
    ASSERT_TRUE(a.waitUntilAvailable());
    a.save(note(QStringLiteral("good"), QStringLiteral("readable")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverValues().size() == 2; }, patience));
    // HGETALL lists the field first and its value second, and only one note is stored.
    const QByteArray goodSlot = serverValues().at(0);
    const QByteArray goodValue = serverValues().at(1);
    // Takes a copy and flips bit 0x20 of one byte, e.g. 0x61 becomes 0x41, leaving goodValue
    // unchanged.
    auto changed = [](QByteArray bytes, qsizetype at) {
        bytes[at] = char(bytes[at] ^ 0x20);
        return bytes;
    };
    struct Case {
        const char *label;
        QByteArray value;
        const char *said;
        bool replaced;
    };
    // Three damaged values are set aside and replaced; in the last case only the first byte
    // changes, which is logged as a newer version and left in place.
    const Case cases[] = {
        {"truncated", goodValue.left(goodValue.size() / 2), "authentication failed", true},
        {"tampered with", changed(goodValue, 30), "authentication failed", true},
        {"garbage", QByteArrayLiteral("\x01garbage"), "authentication failed", true},
        {"newer format", QByteArray(1, '\x07') + goodValue.mid(1), "newer version", false},
    };
    // A new id per case gives B an empty replica, so it must read the damaged value from the
    // server.
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Puts the damaged value under the slot of A's readable note.
        ASSERT_TRUE(server.run({"HSET", "notelark:{default}:notes", goodSlot, c.value}));
        log.clear();
        Machine b = machine(QStringLiteral("machine-b%1").arg(++round), url, passphrase);
        ASSERT_TRUE(b.waitUntilAvailable());
        // B must log that it skipped the element and why.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::any_of(log.lines().cbegin(), log.lines().cend(), [&](const QString &l) {
                    return l.contains(QStringLiteral("skipping")) &&
                           l.contains(QString::fromUtf8(c.said));
                });
            },
            patience))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        // The skipped element does not appear as a note on B.
        EXPECT_TRUE(b.textOf(QStringLiteral("good")).isEmpty());

        // A different text per case, so each edit is a real change.
        const QString edited = QStringLiteral("readable, edited ") + c.label;
        a.save(note(QStringLiteral("good"), edited));
        // Aside key: prefix plus the hex SHA-1 of the damaged bytes, so each distinct value gets a
        // key of its own.
        const QByteArray asideKey =
            "notelark:{default}:unreadable:" +
            QCryptographicHash::hash(c.value, QCryptographicHash::Sha1).toHex();
        // Replaced: A's write goes through, the damaged value is kept under the aside key, and A
        // has nothing unsynced.
        if (c.replaced) {
            EXPECT_TRUE(b.waitForText(QStringLiteral("good"), edited));
            EXPECT_EQ(server.run({"GET", asideKey})->text, c.value);
            EXPECT_TRUE(a.store->unsyncedNotes().isEmpty());
        } else {
            // Newer: A will not overwrite, records the note as unsynced with a reason mentioning
            // "newer", the server value stays, and nothing is set aside.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return a.store->unsyncedNotes().contains(QStringLiteral("good")); },
                patience));
            EXPECT_TRUE(a.store->unsyncedNotes().value(QStringLiteral("good")).contains("newer"));
            EXPECT_EQ(server.run({"HGET", "notelark:{default}:notes", goodSlot})->text, c.value);
            EXPECT_EQ(server.run({"EXISTS", asideKey})->integer, 0);
        }
        // Either way A keeps its edit locally.
        EXPECT_EQ(a.textOf(QStringLiteral("good")), edited);
        b.store.reset();
    }
}

// The server loses what it held while the machines run. Each machine writes its notes there
// again, through the same compare-and-set, so a machine that joins afterwards gets every note.
TEST_F(RedisRemoteTest, AServerThatLostItsNotesGetsThemBackForAMachineThatJoins)
{
    // lose is how the server loses its notes; secondText is what the joining machine must then see
    // for note a2.
    struct Case {
        const char *label;
        QString secret;
        std::function<void(RedisServer &, Machine &)> lose;
        QString secondText;
    };
    const QString second = QStringLiteral("A's second");
    // In the first case only a2's field is spoiled, and A's edit of a2 replaces it, which is why
    // its secondText is the edited one.
    const Case cases[] = {
        {"garbage in a note's field", QString(),
         [](RedisServer &s, Machine &a) {
             s.run({"HSET", "notelark:{default}:notes", "a2", "garbage"});
             a.save(note(QStringLiteral("a2"), QStringLiteral("A's second, edited")));
         },
         QStringLiteral("A's second, edited")},
        {"FLUSHALL", QString(), [](RedisServer &s, Machine &) { s.run({"FLUSHALL"}); }, second},
        {"FLUSHALL, encrypted", passphrase, [](RedisServer &s, Machine &) { s.run({"FLUSHALL"}); },
         second},
        {"restart without persistence", QString(),
         [](RedisServer &s, Machine &) {
             // The server was started without the persistent option, so it comes back empty.
             s.stop();
             s.restart();
         },
         second},
        {"restart without persistence, encrypted", passphrase,
         [](RedisServer &s, Machine &) {
             s.stop();
             s.restart();
         },
         second},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A server of its own per case; ids carry its port so each case gets fresh replica
        // folders.
        RedisServer own;
        const QString port = QString::number(own.port());
        Machine a = machine("a" + port, own.url(), c.secret);
        Machine b = machine("b" + port, own.url(), c.secret);
        ASSERT_TRUE(a.waitUntilAvailable() && b.waitUntilAvailable());
        a.save(note(QStringLiteral("a1"), QStringLiteral("A's first")));
        a.save(note(QStringLiteral("a2"), second));
        b.save(note(QStringLiteral("b1"), QStringLiteral("B's")));
        // All three notes must be on the server before it loses them.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return own.run({"HLEN", "notelark:{default}:notes"})->integer == 3;
            },
            patience));

        c.lose(own, a);
        // The joining machine starts with an empty replica, so it can only get the notes once the
        // others have written them again.
        Machine joining = machine("c" + port, own.url(), c.secret);
        QStringList expected{QStringLiteral("A's first"), QStringLiteral("B's"), c.secondText};
        expected.sort();
        EXPECT_TRUE(QTest::qWaitFor([&] { return joining.texts() == expected; }, 2 * patience))
            << joining.texts().join(QLatin1Char(',')).toStdString();
        // B has every note too, including A's edit in the first case.
        EXPECT_EQ(b.texts(), expected);
        // Only the garbage case leaves exactly one aside key, for the garbage value.
        if (QString(c.label).startsWith("garbage")) {
            EXPECT_EQ(own.run({"KEYS", "notelark:{default}:unreadable:*"})->elements.size(), 1);
        }
    }
}

// A server that keeps its keys but refuses our use of them: a wrong type under our key, a full
// server, an ACL user without the commands, junk on the channel. The replica keeps every note.
TEST_F(RedisRemoteTest, RefusalsOfTheServerAreLoggedAndNotesStayLocal)
{
    // spoil breaks the server after the first save; said is text the refusal must put in the log.
    struct Case {
        const char *label;
        std::function<void(RedisServer &)> spoil;
        const char *said;
    };
    const Case cases[] = {
        {"wrong type under our key",
         [](RedisServer &s) {
             // Replaces our hash with a string, so hash commands on it fail with WRONGTYPE.
             s.run({"SET", "notelark:{default}:notes", "not a hash"});
         },
         "WRONGTYPE"},
        {"full server",
         [](RedisServer &s) {
             // With no eviction and a 1-byte memory limit, writes fail with OOM.
             s.run({"CONFIG", "SET", "maxmemory-policy", "noeviction"});
             s.run({"CONFIG", "SET", "maxmemory", "1"});
         },
         "OOM"},
        {"junk on the channel",
         [](RedisServer &s) {
             // A message on our channel that is not a change announcement.
             s.run({"PUBLISH", "notelark:{default}:changes", "\xff junk"});
         },
         "not change announcements"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        RedisServer own;
        Machine a = machine(QStringLiteral("machine-a-") + QString::number(own.port()), own.url());
        ASSERT_TRUE(a.waitUntilAvailable());
        a.save(note(QStringLiteral("before"), QStringLiteral("saved before")));
        // Time for the first save before the log is cleared and the server spoiled.
        QTest::qWait(200);
        log.clear();
        c.spoil(own);
        a.save(note(QStringLiteral("after"), QStringLiteral("saved after")));
        // Asks the store to sync now so the refusal shows up in the log.
        a.store->synchronize();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::any_of(log.lines().cbegin(), log.lines().cend(), [&](const QString &l) {
                    return l.contains(QString::fromUtf8(c.said));
                });
            },
            patience))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        // Whatever the server refused, both notes stay in the replica.
        EXPECT_EQ(a.textOf(QStringLiteral("after")), QStringLiteral("saved after"));
        EXPECT_EQ(a.textOf(QStringLiteral("before")), QStringLiteral("saved before"));
    }
}

// The rules the README gives an account's ACL user are enough, and confine it to its keys.
TEST(RedisRemoteAccessTest, AUserWithTheDocumentedRulesSyncsItsOwnKeysOnly)
{
    // The user may use only keys and channels under notelark:{notes}: and the listed commands; the
    // count below checks notelark:{notes}:notes, named by the URL's user, where the other tests
    // use {default}.
    const QString rules = QStringLiteral(
        "on >pw ~notelark:{notes}:* &notelark:{notes}:* +get +set +hget +hset +hgetall +hmget "
        "+eval +evalsha +publish +subscribe +select");
    RedisServer server(RedisServer::Options::signedIn(QStringLiteral("admin"),
                                                      {QStringLiteral("notes ") + rules}));
    QTemporaryDir folder;
    const QString url = server.url(QStringLiteral("notes:pw"));
    // No setTiming here, so these remotes run with their default timings.
    auto storeOf = [&](const QString &id) {
        return std::make_unique<CloudKeyValueStore>(
            folder.filePath(id), id,
            std::make_unique<RedisRemote>(RedisUrl::parse(url).url.value(), passphrase, id));
    };
    auto a = storeOf(QStringLiteral("machine-a"));
    auto b = storeOf(QStringLiteral("machine-b"));
    // Sets the whole notes array at once instead of going through NotesArray::save.
    a->setObject(QVariantList{note(QStringLiteral("n"), QStringLiteral("through ACL"))},
                 notesArray);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->objectForKey(notesArray).toList().size() == 1; },
                                patience));
    // Exactly one note reached the server under this user's keys.
    EXPECT_EQ(server.run({"HLEN", "notelark:{notes}:notes"})->integer, 1);
}

TEST(RedisRemoteAccessTest, AUserWithoutTheNeededCommandsIsToldAndThePasswordNeverLogged)
{
    // The reader may read and connect but is denied eval and evalsha.
    RedisServer server(RedisServer::Options::signedIn(
        QStringLiteral("admin-secret"),
        {QStringLiteral("reader on >reader-secret ~* &* +@read +@connection -eval -evalsha")}));
    QTemporaryDir folder;
    LogCapture log;
    QStringList seen;
    // The right password meets a missing command and should log NOPERM; the wrong one should log
    // WRONGPASS.
    for (const QString &credentials :
         {QStringLiteral("reader:reader-secret"), QStringLiteral("reader:wrong-secret")}) {
        auto remote = std::make_unique<RedisRemote>(
            RedisUrl::parse(server.url(credentials)).url.value(), QString(), QStringLiteral("m"));
        // A replica folder per credentials string, so the second pass does not reopen the first.
        CloudKeyValueStore store(folder.filePath(credentials), QStringLiteral("m"),
                                 std::move(remote));
        store.setObject(QVariantList{note(QStringLiteral("n"), QStringLiteral("kept"))},
                        notesArray);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::any_of(log.lines().cbegin(), log.lines().cend(), [](const QString &l) {
                    return l.contains(QStringLiteral("NOPERM")) ||
                           l.contains(QStringLiteral("WRONGPASS"));
                });
            },
            patience))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        // The note stays in the local store despite the refusal.
        EXPECT_EQ(store.objectForKey(notesArray).toList().size(), 1);
        // Lines are kept before clearing so the check below covers both passes.
        seen += log.lines();
        log.clear();
    }
    // Every password used here contains "secret", so no logged line may contain that word.
    for (const QString &line : seen)
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}

} // namespace
