#include "store/NoteName.h"
#include "store/NoteFolder.h"

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <climits>

namespace {

QDateTime localTime(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(NoteNameTest, IsFourteenDigitsOfLocalTimeThenTheUnpaddedSerial)
{
    struct Case {
        QDateTime time;
        qint32 serial;
        const char *expected;
    };
    const Case cases[] = {
        {localTime(2026, 12, 5, 15, 14, 20), 10, "2026120515142010"},
        {localTime(2026, 12, 5, 15, 14, 20), 0, "202612051514200"},
        {localTime(2026, 1, 2, 3, 4, 5), 1, "202601020304051"},
        {localTime(2027, 1, 1, 0, 0, 0), 7, "202701010000007"},
        {localTime(2028, 2, 29, 23, 59, 59), 123456, "20280229235959123456"},
        {localTime(2026, 6, 30, 12, 0, 0), INT_MAX, "202606301200002147483647"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(NoteName::make(c.time, c.serial), QString::fromLatin1(c.expected));
    }
}

TEST(NoteNameTest, DigitsStayAsciiWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString name = NoteName::make(localTime(2026, 12, 5, 15, 14, 20), 10);
    QLocale::setDefault(previous);
    EXPECT_EQ(name, QStringLiteral("2026120515142010"));
}

TEST(NoteNameTest, IsSafeOnlyForPlainFileNames)
{
    struct Case {
        const char *label;
        QString name;
        bool safe;
    };
    const Case cases[] = {
        {"generated name", QStringLiteral("2026120515142010"), true},
        {"spaces and dots inside", QStringLiteral("my note.v2 ."), true},
        {"255 bytes", QString(255, u'n'), true},
        {"254 bytes of two-byte characters", QString(127, QChar(0x00E9)), true},
        {"empty", QString(), false},
        {"slash inside", QStringLiteral("2026/1205"), false},
        {"absolute path", QStringLiteral("/etc/passwd"), false},
        {"parent escape", QStringLiteral("../outside"), false},
        {"dot", QStringLiteral("."), false},
        {"dot dot", QStringLiteral(".."), false},
        {"hidden", QStringLiteral(".DS_Store"), false},
        {"NUL inside", QStringLiteral("2026") + QChar(u'\0') + QStringLiteral("1205"), false},
        {"256 bytes", QString(256, u'n'), false},
        {"128 characters but 256 bytes", QString(128, QChar(0x00E9)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(NoteName::isSafe(c.name), c.safe);
    }
}

// The note folder under a private HOME.
class NoteFolderTest : public ::testing::Test
{
protected:
    static QString errorLine(const QString &reason)
    {
        return QStringLiteral("error creating application support directory: ") + reason;
    }

    TestEnvironment env;
    LogCapture log;
};

TEST_F(NoteFolderTest, IsCreatedWithItsIntermediateFolders)
{
    ASSERT_FALSE(QFileInfo::exists(env.home() + QStringLiteral("/Library")));
    const QString folder = NoteFolder::path();
    EXPECT_EQ(folder, env.noteFolder());
    EXPECT_TRUE(QFileInfo(env.noteFolder()).isDir());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(NoteFolderTest, AnExistingFolderIsKeptAsItIs)
{
    env.writeNoteFile(QStringLiteral("2026120515142010"), "note");
    EXPECT_EQ(NoteFolder::path(), env.noteFolder());
    EXPECT_EQ(NoteFolder::path(), env.noteFolder());
    EXPECT_EQ(env.noteFolderEntries(), QStringList{QStringLiteral("2026120515142010")});
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(NoteFolderTest, ALinkToAFolderIsAccepted)
{
    const QString elsewhere = env.home() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(env.home() + QStringLiteral("/Library/Application Support")));
    ASSERT_TRUE(QFile::link(elsewhere, env.noteFolder()));
    EXPECT_EQ(NoteFolder::path(), env.noteFolder());
}

TEST_F(NoteFolderTest, AFileInItsPlaceGivesNoFolderAndALogLine)
{
    ASSERT_TRUE(QDir().mkpath(env.home() + QStringLiteral("/Library/Application Support")));
    QFile file(env.noteFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(NoteFolder::path().isNull());
    EXPECT_EQ(log.lines(),
              QStringList{errorLine(env.noteFolder() + QStringLiteral(" is not a folder"))});
    EXPECT_TRUE(QFileInfo(env.noteFolder()).isFile());
}

TEST_F(NoteFolderTest, AFolderThatCannotBeCreatedGivesNoFolderAndALogLine)
{
    // A file where an intermediate folder should be stops the creation, even for root.
    QFile library(env.home() + QStringLiteral("/Library"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.close();

    EXPECT_TRUE(NoteFolder::path().isNull());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(errorLine(env.noteFolder() + QStringLiteral(": "))))
        << log.lines().first().toStdString();
    EXPECT_TRUE(QFileInfo(library.fileName()).isFile());
}

} // namespace
