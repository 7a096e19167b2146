// A machine's store over a synced folder when the folder, the machine's own files, its state file
// or its clock go wrong: every edit still reaches the other machine.

#include "Eventually.h"
#include "LogCapture.h"
#include "NotesArray.h"
#include "OtherMachine.h"
#include "QStringPrinter.h"
#include "SmallFilesystem.h"
#include "TestEnvironment.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/CloudDataFolder.h"
#include "cloud/CloudKeyValueStore.h"
#include "cloud/FolderRemote.h"
#include "cloud/SyncedCloudAccount.h"
#include "platform/PropertyList.h"
#include "prefs/SyncStatusWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Timeout in milliseconds for the eventual expectations; the test that waits for another machine's
// poll allows twice this.
constexpr int patience = 8000;
// A fixed machine identifier; it names both the replica subfolder and the machine's folder inside
// the synced folder.
const QString machineA = QStringLiteral("aaaa0000000000000000000000000000");

// A note record holding its name and text, with visible set to true.
QVariantMap note(const QString &name, const QString &text)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("text"), text},
            {QStringLiteral("visible"), true}};
}

// The texts of a store's notes, open ones as they are and closed ones in brackets, sorted.
QStringList textsOf(CloudKeyValueStore &store)
{
    QStringList texts;
    for (const QVariant &value : store.objectForKey(NotesArray::key).toList()) {
        const QVariantMap record = value.toMap();
        const QString text = record.value(QStringLiteral("text")).toString();
        // A record whose visible flag is missing reads as false and so is shown in brackets.
        texts.append(record.value(QStringLiteral("visible")).toBool() ? text : '(' + text + ')');
    }
    // Sorting makes the comparison ignore the order of the records in the store.
    texts.sort();
    return texts;
}

class SyncedStore : public ::testing::Test
{
protected:
    // This machine's store on `folder`, its replica kept across restarts.
    std::unique_ptr<CloudKeyValueStore> machine(const QString &folder, const QString &id = machineA)
    {
        // The replica lives under replicaFolder, which outlives each store, so a later call with
        // the same id reopens the same replica, as a restart would.
        return std::make_unique<CloudKeyValueStore>(replicaFolder.filePath(id), id,
                                                    std::make_unique<FolderRemote>(folder, id));
    }
    static QString ownFile(const QString &folder, const QString &name, const QString &id = machineA)
    {
        // This machine's own file for a note in the synced folder: Notelark2/<id>/ followed by the
        // remote's file name for that note.
        return folder + "/Notelark2/" + id + '/' + FolderRemote::fileNameOf(name);
    }

    // Shared by the tests that reopen a machine; a store made by machine() is created after it and
    // so is destroyed before it.
    QTemporaryDir replicaFolder;
    LogCapture log;
};

} // namespace

TEST_F(SyncedStore, AnEditRefusedByAFullFolderLeavesOnceThereIsRoom)
{
    SmallFilesystem disk(256);
    // The test is skipped where a small filesystem cannot be set up, with the reason given.
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    auto a = machine(disk.path());
    OtherMachine b(disk.path());
    NotesArray::save(*a, note("n1", "before"));
    ASSERT_EVENTUALLY_EQ_WITHIN(textsOf(b.store), QStringList({"before"}), patience);

    disk.fill();
    log.clear();
    NotesArray::save(*a, note("n1", "typed while the disk was full"));
    // The note stays listed as unsynced, with the write error as its reason, until it reaches the
    // folder.
    ASSERT_EVENTUALLY_WITHIN(a->unsyncedNotes().contains("n1"), patience);
    QTest::qWait(3000); // several attempts meanwhile
    // Repeated failures while the disk stays full must show up as exactly one log line.
    EXPECT_EQ(log.lines().filter("cannot write").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(a->unsyncedNotes().value("n1").contains("cannot write"));

    disk.drain();
    ASSERT_EVENTUALLY_EQ_WITHIN(textsOf(b.store), QStringList({"typed while the disk was full"}),
                                patience);
    // After the edit arrives, no note is listed as unsynced any longer.
    EXPECT_TRUE(a->unsyncedNotes().isEmpty());
    EXPECT_EQ(log.lines().filter("reached the cloud remote again").size(), 1)
        << log.lines().join('\n').toStdString();
}

TEST_F(SyncedStore, AReplicaFileThatCannotBeWrittenIsWrittenOnceItCan)
{
    QTemporaryDir folder;
    auto a = machine(folder.path());
    NotesArray::save(*a, note("n1", "first"));
    const QString file =
        replicaFolder.filePath(machineA) + "/elements/" + QByteArray("n1").toHex() + ".plist";
    ASSERT_TRUE(QFile::remove(file));
    // A directory at the file's path makes every write of the replica fail until it is removed.
    ASSERT_TRUE(QDir().mkpath(file + "/in-the-way"));
    log.clear();
    NotesArray::save(*a, note("n1", "saved while a folder was in the way"));
    QTest::qWait(2500); // several attempts meanwhile
    EXPECT_EQ(log.lines().filter("cannot write the replica of note n1").size(), 1)
        << log.lines().join('\n').toStdString();

    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_EVENTUALLY_WITHIN(QFileInfo(file).isFile(), patience);
    EXPECT_EQ(log.lines().filter("is written again").size(), 1)
        << log.lines().join('\n').toStdString();
    // The first store is destroyed before the reopen so that the two stores never share the
    // replica.
    a.reset();
    EXPECT_EQ(textsOf(*machine(folder.path())),
              QStringList({"saved while a folder was in the way"}));
}

// What a sync tool, a crash or a newer version left in this machine's own file of a note.
TEST_F(SyncedStore, ADamagedFileOfThisMachineIsReplacedAndANewerOneIsLeftAndShown)
{
    // The cases spoil this machine's own file in three ways: cut in half, replaced by bytes that
    // are not a property list, or with the integer 1 raised to 7; the first two must be
    // overwritten by the next save, the last left in place and reported.
    struct Case {
        const char *label;
        std::function<QByteArray(const QByteArray &good)> spoil;
        bool replaced;
    };
    const Case cases[] = {
        {"cut short", [](const QByteArray &good) { return good.left(good.size() / 2); }, true},
        {"garbage", [](const QByteArray &) { return QByteArray("\x89PNG garbage"); }, true},
        {"newer version",
         [](const QByteArray &good) {
             return QByteArray(good).replace("<integer>1</integer>", "<integer>7</integer>");
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh environment, folder and account file, so a spoilt file from one
        // case cannot reach the next.
        TestEnvironment env;
        QTemporaryDir folder;
        CloudAccountSettings settings;
        settings.location = folder.path();
        const QString accountPath = env.configFolder() + "/account.plist";
        ASSERT_TRUE(CloudAccountFile(accountPath).write(settings));
        // The account is built from the settings file written just above it, which points it at
        // the temporary folder.
        SyncedCloudAccount account{CloudAccountFile(accountPath)};
        SyncStatusWatch status(account);
        const QString id = CloudDataFolder::machineId();
        OtherMachine b(folder.path());

        NotesArray::save(*account.store(), note("n1", "first"));
        ASSERT_EVENTUALLY_EQ_WITHIN(textsOf(b.store), QStringList({"first"}), patience);
        QFile own(ownFile(folder.path(), "n1", id));
        ASSERT_TRUE(own.open(QIODevice::ReadWrite));
        const QByteArray spoilt = c.spoil(own.readAll());
        // The file is truncated in place and refilled, so the spoilt bytes replace the good ones
        // under the same name.
        own.resize(0);
        own.write(spoilt);
        own.close();

        NotesArray::save(*account.store(), note("n1", "edited after the damage"));
        if (c.replaced) {
            ASSERT_EVENTUALLY_EQ_WITHIN(textsOf(b.store), QStringList({"edited after the damage"}),
                                        patience);
            EXPECT_FALSE(status.status().contains("could not be synced"));
        } else {
            ASSERT_EVENTUALLY_WITHIN(status.status().contains("could not be synced"), patience);
            EXPECT_TRUE(status.status().contains("newer version")) << status.status().toStdString();
            ASSERT_TRUE(own.open(QIODevice::ReadOnly));
            // The newer file must be left byte for byte as the test wrote it.
            EXPECT_EQ(own.readAll(), spoilt);
            own.close();
        }
    }
}

// The replica's list of notes still to push is gone (emptied by a crash or by hand) while an
// edit waited for the folder; the folder holds an older version of that note.
TEST_F(SyncedStore, AnEditPendingWhenTheStateFileWasEmptiedStillLeaves)
{
    QTemporaryDir sync;
    const QString folder = sync.filePath("folder");
    const QString away = sync.filePath("away");
    ASSERT_TRUE(QDir().mkpath(folder));
    OtherMachine b(folder);
    {
        auto a = machine(folder);
        NotesArray::save(*a, note("n1", "seen by both"));
        ASSERT_EVENTUALLY_EQ_WITHIN(textsOf(b.store), QStringList({"seen by both"}), patience);
        // Renaming the folder away makes it vanish from under both machines without deleting
        // anything.
        ASSERT_TRUE(QDir().rename(folder, away)); // an unmounted share
        NotesArray::save(*a, note("n1", "typed while the folder was away"));
        NotesArray::save(*a, note("n2", "a new note meanwhile"));
        QTest::qWait(300);
    }
    QFile state(replicaFolder.filePath(machineA) + "/state.plist");
    ASSERT_TRUE(state.exists());
    // Opening with Truncate and closing leaves the state file present but empty.
    ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    state.close();
    ASSERT_TRUE(QDir().rename(away, folder));

    log.clear();
    auto a = machine(folder);
    // The empty state file is reported once while the new store opens.
    EXPECT_EQ(log.lines().filter("replica state").size(), 1)
        << log.lines().join('\n').toStdString();
    // The other machine notices the folder back at its next poll.
    ASSERT_EVENTUALLY_EQ_WITHIN(
        textsOf(b.store), QStringList({"a new note meanwhile", "typed while the folder was away"}),
        2 * patience);
    // The new store must have written the state file again as a readable dictionary.
    EXPECT_TRUE(PropertyList::dictionaryWithContentsOfFile(state.fileName()))
        << "made again from the replica";
}
