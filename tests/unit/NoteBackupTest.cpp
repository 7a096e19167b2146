#include "import/NoteBackup.h"

#include "QStringPrinter.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/NoteText.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

QVariantMap record(const QString &name, const QString &text)
{
    return {{K::name, name},
            {K::text, AES256::encryptString(text, NoteText::passphrase())},
            {K::visible, true}};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NoteBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto &[name, text] :
             {std::pair{"2026120101", "Milk"}, {"2026120102", "Ünïcode\nline"}})
            ASSERT_TRUE(PropertyList::writeToFile(record(name, text), notes.filePath(name)));
        QFile stray(notes.filePath("not-a-note"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("garbage");
    }

    QTemporaryDir notes;
    QTemporaryDir backups;
};

TEST_F(NoteBackupTest, IsReadableWithoutTheApplication)
{
    const QString destination = backups.filePath("2026-12-13");
    QString error;
    ASSERT_TRUE(NoteBackup::write(destination, NoteBackup::fromNoteFolder(notes.path()), &error))
        << error.toStdString();
    // The note files exactly as they were, and their text as plain UTF-8.
    EXPECT_EQ(readAll(destination + "/notes/2026120101"), readAll(notes.filePath("2026120101")));
    EXPECT_EQ(QString::fromUtf8(readAll(destination + "/text/2026120102.txt")), "Ünïcode\nline");
    EXPECT_EQ(QDir(destination + "/notes").entryList(QDir::Files),
              (QStringList{"2026120101", "2026120102"}));
    EXPECT_TRUE(QFile::exists(destination + "/README.txt"));
    // Nothing half written stays beside it.
    EXPECT_EQ(
        QDir(backups.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"2026-12-13"});

    QStringList skipped;
    const auto records = NoteBackup::read(destination, skipped);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 2);
    EXPECT_TRUE(skipped.isEmpty());
    EXPECT_FALSE(NoteBackup::read(backups.filePath("nothing-here"), skipped));
}

TEST_F(NoteBackupTest, ReplacesOnlyABackup)
{
    const QString destination = backups.filePath("mine");
    ASSERT_TRUE(NoteBackup::write(destination, {}, nullptr));
    ASSERT_TRUE(NoteBackup::write(destination, NoteBackup::fromNoteFolder(notes.path()), nullptr));
    EXPECT_EQ(QDir(destination + "/notes").entryList(QDir::Files).size(), 2);

    // A folder of the user's is never taken for an old backup and removed.
    QDir().mkpath(backups.filePath("documents"));
    QFile keep(backups.filePath("documents/letter.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    QString error;
    EXPECT_FALSE(NoteBackup::write(backups.filePath("documents"), {}, &error));
    EXPECT_EQ(error, backups.filePath("documents") + " exists and is not a backup");
    EXPECT_TRUE(QFile::exists(backups.filePath("documents/letter.txt")));
}

TEST_F(NoteBackupTest, KeepsTheLastSevenDaysAndTheLastFourWeeks)
{
    const NoteBackup daily(backups.path());
    const QDate start(2026, 11, 1);
    // One backup a day for 45 simulated days, rotated after each as the application does.
    for (int day = 0; day < 45; ++day) {
        ASSERT_TRUE(NoteBackup::write(daily.pathFor(start.addDays(day)), {}, nullptr));
        daily.rotate(start.addDays(day));
    }
    const QDate today = start.addDays(44); // 2026-12-15
    QStringList kept;
    for (const NoteBackup::Entry &entry : daily.list())
        kept.append(entry.day.toString("MM-dd"));
    // Every day of the last week, then the newest of each of the calendar weeks before it, up
    // to four weeks back.
    EXPECT_EQ(kept, (QStringList{"12-15", "12-14", "12-13", "12-12", "12-11", "12-10", "12-09",
                                 "12-06", "11-29"}));
    EXPECT_TRUE(daily.hasBackupFor(today));
    EXPECT_FALSE(daily.hasBackupFor(today.addDays(-8)));
}

} // namespace
