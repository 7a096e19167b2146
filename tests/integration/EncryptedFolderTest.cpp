#include "Eventually.h"
#include "FolderFiles.h"
#include "LogCapture.h"

#include "cloud/CloudKeyValueStore.h"
#include "cloud/ElementEnvelope.h"
#include "cloud/FolderRemote.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int patience = 5000;
const QString passphrase = QStringLiteral("tea at the ritz");
const QString machineA = QStringLiteral("aaaa0000000000000000000000000000");
const QString machineB = QStringLiteral("bbbb0000000000000000000000000000");
const QString machineC = QStringLiteral("cccc0000000000000000000000000000");

NoteElement element(const QString &name, const QString &text, qint64 clock,
                    const QString &machine = machineA)
{
    return {name, {{"name", name}, {"text", text}}, false, {clock, machine}, {{machine, clock}}};
}

// A remote as a machine runs it, with what it reports.
struct Machine {
    Machine(const QString &folder, const QString &id, const QString &secret = passphrase)
        : remote(folder, id, secret)
    {
        QObject::connect(&remote, &Remote::pushed, [this](const auto &e) { pushed += e; });
        QObject::connect(&remote, &Remote::pulled, [this](const auto &e) { pulled += e; });
        QObject::connect(&remote, &Remote::accessRefused,
                         [this](const QString &m) { refusals.append(m); });
        remote.start();
    }

    // The notes it has pulled, the newest version of each, as "name: text".
    QStringList notes() const
    {
        QMap<QString, NoteElement> newest;
        for (const NoteElement &e : pulled) {
            if (!newest.contains(e.name) || newest[e.name].stamp < e.stamp)
                newest.insert(e.name, e);
        }
        QStringList notes;
        for (const NoteElement &e : newest)
            notes.append(e.name + ": " + e.record.value("text").toString());
        return notes;
    }

    bool pulls(const QStringList &expected)
    {
        return pullsUntil([&] { return notes() == expected; });
    }
    bool sees(const QString &note)
    {
        return pullsUntil([&] { return notes().contains(note); });
    }
    bool pullsUntil(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(
            [&] {
                remote.pull();
                QTest::qWait(20);
                return done();
            },
            patience);
    }

    FolderRemote remote;
    QList<NoteElement> pushed, pulled;
    QStringList refusals;
};

QByteArray lockOf(const QString &folder, const QString &machine)
{
    return filesUnder(folder).value("Notelark2/" + machine + "/lock");
}

// The envelope every machine of the account seals with, opened from the folder's lock.
ElementEnvelope envelopeOf(const QString &folder, const QString &machine = machineA)
{
    return ElementEnvelope(EndToEndCipher::unlock(passphrase, lockOf(folder, machine)));
}

QString sealedPath(const QString &folder, const QString &machine, const QString &name)
{
    return folder + "/Notelark2/" + machine + "/" +
           FolderRemote::sealedFileNameOf(envelopeOf(folder).slotOf(name));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(EncryptedFolder, NotesTravelSealedAndTheFolderShowsNeitherNamesNorText)
{
    QTemporaryDir folder;
    Machine a(folder.path(), machineA), b(folder.path(), machineB);
    ASSERT_EVENTUALLY(a.remote.isAvailable() && b.remote.isAvailable());
    a.remote.push({element("shopping list", "buy oat milk", 10)});
    ASSERT_EVENTUALLY_EQ(a.pushed.size(), 1);
    ASSERT_TRUE(b.pulls({"shopping list: buy oat milk"})) << b.notes().join('\n').toStdString();
    b.remote.push({element("shopping list", "buy oat milk and tea", 20, machineB)});
    ASSERT_TRUE(a.pulls({"shopping list: buy oat milk and tea"}));

    const auto files = filesUnder(folder.path());
    // One lock, the same in both subfolders, and one sealed file per machine.
    EXPECT_EQ(files.keys().filter(QRegularExpression("/lock$")).size(), 2);
    EXPECT_EQ(lockOf(folder.path(), machineA), lockOf(folder.path(), machineB));
    EXPECT_EQ(files.keys().filter(QRegularExpression("/[0-9a-f]{64}\\.sealed$")).size(), 2)
        << QStringList(files.keys()).join('\n').toStdString();
    const QByteArray hexName = QByteArray("shopping list").toHex();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        for (const QByteArray &secret : {QByteArray("shopping"), hexName, QByteArray("oat milk"),
                                         QByteArray("plist"), QByteArray("text")}) {
            EXPECT_FALSE(it.key().toUtf8().contains(secret)) << it.key().toStdString();
            EXPECT_FALSE(it.value().contains(secret)) << it.key().toStdString();
        }
    }
}

// Files a sync tool cut short, someone altered, a newer version wrote or copied into another
// note's place: each is skipped with a log line and none is written over.
TEST(EncryptedFolder, DamagedSealedFilesAreSkippedAndOnlyTheirOwnMachineWritesThemAgain)
{
    QTemporaryDir folder;
    Machine a(folder.path(), machineA);
    ASSERT_EVENTUALLY(a.remote.isAvailable());
    a.remote.push({element("n1", "good", 10)});
    ASSERT_EVENTUALLY_EQ(a.pushed.size(), 1);
    const QString good = sealedPath(folder.path(), machineA, "n1");
    const QByteArray goodBytes =
        filesUnder(folder.path()).value(QDir(folder.path()).relativeFilePath(good));
    ASSERT_FALSE(goodBytes.isEmpty());
    auto flipped = [&](qsizetype at) {
        QByteArray bytes = goodBytes;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    struct Case {
        const char *name; // the note whose place the file takes
        QByteArray bytes;
        const char *why;
    };
    const Case cases[] = {
        {"n2", goodBytes.left(goodBytes.size() / 2), "truncated or tampered with"},
        {"n3", flipped(goodBytes.size() - 20), "truncated or tampered with"},
        {"n4", QByteArray(1, char(EndToEndCipher::formatVersion + 1)) + goodBytes.mid(1),
         "encrypted by a newer version"},
        {"n5", goodBytes, "truncated or tampered with"}, // n1's file in n5's place
    };
    for (const Case &c : cases)
        writeFile(sealedPath(folder.path(), machineB, c.name), c.bytes);

    LogCapture log;
    Machine reader(folder.path(), machineC);
    ASSERT_TRUE(reader.pulls({"n1: good"})) << reader.notes().join('\n').toStdString();
    const QStringList skipped = log.lines().filter("skipping the synced note file");
    for (const Case &c : cases) {
        const QStringList lines = skipped.filter(sealedPath(folder.path(), machineB, c.name));
        ASSERT_EQ(lines.size(), 1) << c.name << "\n" << skipped.join('\n').toStdString();
        EXPECT_TRUE(lines.front().contains(c.why)) << lines.front().toStdString();
    }

    // A's own file altered: A writes it again with its next version of n1.
    writeFile(good, flipped(goodBytes.size() - 1));
    log.clear();
    a.remote.push({element("n1", "newer", 20)});
    ASSERT_EVENTUALLY_EQ(a.pushed.size(), 2);
    EXPECT_EQ(log.lines().filter("replacing the damaged synced note file").size(), 1);
    EXPECT_TRUE(reader.sees("n1: newer")) << reader.notes().join('\n').toStdString();

    // Sealed by a newer version of Notelark under A's id: left as it is, and said why.
    const QByteArray fromNewer =
        QByteArray(1, char(EndToEndCipher::formatVersion + 1)) + goodBytes.mid(1);
    writeFile(good, fromNewer);
    QStringList failures;
    QObject::connect(&a.remote, &Remote::noteFailed,
                     [&](const QString &name, const QString &why) { failures.append(name + why); });
    a.remote.push({element("n1", "newest", 30)});
    ASSERT_EVENTUALLY(!failures.isEmpty());
    EXPECT_TRUE(failures.front().contains("newer version")) << failures.front().toStdString();
    EXPECT_EQ(filesUnder(folder.path()).value(QDir(folder.path()).relativeFilePath(good)),
              fromNewer);
    EXPECT_EQ(a.pushed.size(), 2);
}

TEST(EncryptedFolder, PlainFilesFromBeforeThePassphraseAreSealedAndMachinesWithoutOneStayOut)
{
    QTemporaryDir folder;
    {
        Machine plain(folder.path(), machineA, QString());
        ASSERT_EVENTUALLY(plain.remote.isAvailable());
        plain.remote.push({element("n1", "written before the passphrase", 10)});
        ASSERT_EVENTUALLY_EQ(plain.pushed.size(), 1);
    }
    const QString plainFile =
        folder.path() + "/Notelark2/" + machineA + "/" + FolderRemote::fileNameOf("n1");
    ASSERT_TRUE(QFile::exists(plainFile));

    Machine a(folder.path(), machineA);
    // Handed to the store, sealed, and the plain file gone.
    ASSERT_EVENTUALLY_EQ(a.notes(), QStringList({"n1: written before the passphrase"}));
    ASSERT_EVENTUALLY(!QFile::exists(plainFile));
    EXPECT_TRUE(QFile::exists(sealedPath(folder.path(), machineA, "n1")));
    Machine reader(folder.path(), machineC);
    EXPECT_TRUE(reader.pulls({"n1: written before the passphrase"}));

    // A machine without the passphrase is told once and writes nothing: not even plain notes.
    const auto before = filesUnder(folder.path());
    LogCapture log;
    Machine b(folder.path(), machineB, QString());
    ASSERT_EVENTUALLY_EQ(b.refusals.size(), 1);
    EXPECT_TRUE(b.refusals.front().contains("the account has no passphrase"));
    b.remote.push({element("n2", "plain text", 30, machineB)});
    QTest::qWait(100);
    b.remote.pull();
    QTest::qWait(100);
    EXPECT_EQ(filesUnder(folder.path()), before);
    EXPECT_TRUE(b.pushed.isEmpty() && b.pulled.isEmpty());
    EXPECT_FALSE(b.remote.isAvailable());
}

// Two machines locked the account apart (each before the sync tool showed it the other's
// lock): once their subfolders meet, the loser's notes are sealed again under the winner's
// lock and a newcomer reads everything with the one lock left.
TEST(EncryptedFolder, TheMachineWhoseLockLostSealsItsNotesAgainUnderTheWinner)
{
    QTemporaryDir folder, elsewhere;
    {
        Machine b(elsewhere.path(), machineB);
        ASSERT_EVENTUALLY(b.remote.isAvailable());
        b.remote.push({element("from B", "sealed apart", 10, machineB)});
        ASSERT_EVENTUALLY_EQ(b.pushed.size(), 1);
    }
    Machine a(folder.path(), machineA);
    ASSERT_EVENTUALLY(a.remote.isAvailable());
    a.remote.push({element("from A", "sealed here", 20)});
    ASSERT_EVENTUALLY_EQ(a.pushed.size(), 1);
    // The sync tool brings B's subfolder over.
    const QString theirs = "/Notelark2/" + machineB;
    QDir().mkpath(folder.path() + theirs);
    for (const QString &name : QDir(elsewhere.path() + theirs).entryList(QDir::Files))
        QFile::copy(elsewhere.path() + theirs + "/" + name, folder.path() + theirs + "/" + name);
    const QByteArray winner =
        std::min(lockOf(folder.path(), machineA), lockOf(elsewhere.path(), machineB));

    Machine b(folder.path(), machineB);
    const QStringList both{"from A: sealed here", "from B: sealed apart"};
    ASSERT_TRUE(a.sees("from B: sealed apart")) << a.notes().join('\n').toStdString();
    ASSERT_TRUE(b.sees("from A: sealed here")) << b.notes().join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return lockOf(folder.path(), machineA) == winner &&
                   lockOf(folder.path(), machineB) == winner;
        },
        patience));
    // One sealed file per machine: the loser's old one is gone.
    EXPECT_EQ(filesUnder(folder.path()).keys().filter(".sealed").size(), 2);
    Machine newcomer(folder.path(), machineC);
    EXPECT_TRUE(newcomer.pulls(both)) << newcomer.notes().join('\n').toStdString();
}

// The passphrase dropped from the account and the lock removed: the notes this machine sealed
// are written again in the clear from its own copy, so the other machines can read them.
TEST(EncryptedFolder, APassphraseDroppedLaterWritesTheNotesAgainInTheClear)
{
    QTemporaryDir folder, replica;
    const QString own = folder.path() + "/Notelark2/" + machineA;
    auto storeWith = [&](const QString &secret) {
        return std::make_unique<CloudKeyValueStore>(
            replica.path(), machineA,
            std::make_unique<FolderRemote>(folder.path(), machineA, secret));
    };
    {
        auto store = storeWith(passphrase);
        ASSERT_EVENTUALLY(store->remote()->isAvailable());
        store->setObject(QVariantList{QVariantMap{{"name", "n1"}, {"text", "kept through it all"}}},
                         "notesArray");
        ASSERT_EVENTUALLY_EQ(QDir(own).entryList({"*.sealed"}, QDir::Files).size(), 1);
        ASSERT_TRUE(store->flush(1000));
    }
    ASSERT_TRUE(QFile::remove(own + "/lock"));

    auto store = storeWith(QString());
    ASSERT_EVENTUALLY_WITHIN(QFile::exists(own + "/" + FolderRemote::fileNameOf("n1")), patience);
    Machine reader(folder.path(), machineC, QString());
    EXPECT_TRUE(reader.pulls({"n1: kept through it all"}));
}
