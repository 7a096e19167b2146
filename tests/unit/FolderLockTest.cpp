#include "cloud/FolderLock.h"

#include "FolderFiles.h"
#include "LogCapture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using State = FolderLock::State;

const QString passphrase = QStringLiteral("correct horse battery staple");
const QString machineA = QStringLiteral("aaaa0000000000000000000000000000");
const QString machineB = QStringLiteral("bbbb0000000000000000000000000000");

QByteArray lockOf(const QString &folder, const QString &machine)
{
    QFile file(folder + "/Notelark2/" + machine + "/lock");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeLock(const QString &folder, const QString &machine, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(folder + "/Notelark2/" + machine));
    QFile file(folder + "/Notelark2/" + machine + "/lock");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Two machines lock the account before the sync tool shows them each other's lock: once it
// does, both settle on the same lock, and the loser can still read what it sealed before.
TEST(FolderLockTest, TwoMachinesThatLockedAtOnceAgreeOnOneLockAndKeepTheLosersKey)
{
    QTemporaryDir folder, elsewhere;
    FolderLock a(folder.path(), machineA, passphrase);
    FolderLock b(elsewhere.path(), machineB, passphrase);
    QString why;
    ASSERT_EQ(a.settle(&why), State::open) << why.toStdString();
    ASSERT_EQ(b.settle(&why), State::open) << why.toStdString();
    const QByteArray lockA = lockOf(folder.path(), machineA);
    const QByteArray lockB = lockOf(elsewhere.path(), machineB);
    ASSERT_FALSE(lockA.isEmpty());
    ASSERT_NE(lockA, lockB);
    const QByteArray sealedByB = b.cipher()->seal("written under B's lock", "slot");

    // The sync tool delivers B's subfolder; B now works on the shared folder.
    writeLock(folder.path(), machineB, lockB);
    FolderLock bShared(folder.path(), machineB, passphrase);
    for (FolderLock *machine : {&a, &bShared})
        ASSERT_EQ(machine->settle(&why), State::open) << why.toStdString();
    const QByteArray winner = std::min(lockA, lockB);
    EXPECT_EQ(a.accountLock(), winner);
    EXPECT_EQ(bShared.accountLock(), winner);
    FolderLock &loser = lockA < lockB ? bShared : a;
    FolderLock &other = lockA < lockB ? a : bShared;
    EXPECT_TRUE(other.ownLockIsCurrent());
    EXPECT_FALSE(loser.ownLockIsCurrent());
    // Both keys open on both machines until the loser has moved over; the account's comes first.
    const QByteArray sealedByWinner = other.cipher()->seal("written under the winner", "slot");
    for (FolderLock *machine : {&a, &bShared}) {
        ASSERT_EQ(machine->ciphers().size(), 2u);
        EXPECT_TRUE(machine->ciphers().front().open(sealedByWinner, "slot"));
    }
    bool opened = false;
    for (const EndToEndCipher &cipher : bShared.ciphers())
        opened = opened || cipher.open(sealedByB, "slot").has_value();
    EXPECT_TRUE(opened);

    ASSERT_TRUE(loser.adoptAccountLock(&why)) << why.toStdString();
    EXPECT_EQ(lockOf(folder.path(), machineA), winner);
    EXPECT_EQ(lockOf(folder.path(), machineB), winner);
    ASSERT_EQ(loser.settle(&why), State::open);
    EXPECT_TRUE(loser.ownLockIsCurrent());
    // A third machine joining later takes the same lock and makes none of its own beside it.
    FolderLock c(folder.path(), QStringLiteral("cccc0000000000000000000000000000"), passphrase);
    ASSERT_EQ(c.settle(&why), State::open);
    EXPECT_EQ(c.accountLock(), winner);
    EXPECT_FALSE(c.ownLockIsCurrent());
}

TEST(FolderLockTest, AMachineThatCannotOpenTheLockIsRefusedAndWritesNothing)
{
    QTemporaryDir folder;
    FolderLock owner(folder.path(), machineA, passphrase);
    QString why;
    ASSERT_EQ(owner.settle(&why), State::open);
    const QByteArray lock = lockOf(folder.path(), machineA);
    QByteArray newer = lock;
    newer[0] = char(EndToEndCipher::formatVersion + 1);

    struct Case {
        const char *label;
        QString passphrase;
        QByteArray lock; // replaces the owner's when set
        const char *said;
    };
    const Case cases[] = {
        {"wrong passphrase",
         QStringLiteral("correct horse battery stapler"),
         {},
         "the passphrase does not open the notes in"},
        {"no passphrase", QString(), {}, "are encrypted, and the account has no passphrase"},
        {"newer version", passphrase, newer, "encrypted by a newer version of Notelark"},
    };
    for (const Case &c : cases) {
        writeLock(folder.path(), machineA, c.lock.isEmpty() ? lock : c.lock);
        const auto before = filesUnder(folder.path());
        FolderLock machine(folder.path(), machineB, c.passphrase);
        QString refusal;
        EXPECT_EQ(machine.settle(&refusal), State::refused) << c.label;
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.said))) << c.label;
        EXPECT_TRUE(refusal.contains(folder.path())) << c.label;
        EXPECT_FALSE(machine.cipher()) << c.label;
        EXPECT_EQ(filesUnder(folder.path()), before) << c.label;
    }
}

TEST(FolderLockTest, AFolderWithoutAnyLockIsPlainOrGetsOneAndADamagedLockIsSetAside)
{
    QTemporaryDir folder;
    QString why;
    FolderLock plain(folder.path(), machineA, QString());
    EXPECT_EQ(plain.settle(&why), State::plain);
    EXPECT_TRUE(filesUnder(folder.path()).isEmpty());

    // A lock cut short in transit is no lock: said once, and the folder gets a sound one.
    writeLock(folder.path(), machineB, QByteArray("\x01\x01\x0f", 3));
    LogCapture log;
    FolderLock first(folder.path(), machineA, passphrase);
    ASSERT_EQ(first.settle(&why), State::open) << why.toStdString();
    ASSERT_EQ(first.settle(&why), State::open);
    EXPECT_EQ(log.lines().filter("ignoring the damaged encryption lock").size(), 1)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(first.accountLock(), lockOf(folder.path(), machineA));
    EXPECT_TRUE(first.ownLockIsCurrent());
}
