#include "SmallFilesystem.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class AtomicFileTest : public ::testing::Test
{
protected:
    void TearDown() override { AtomicFile::setFaultInjector({}); }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    ASSERT_TRUE(AtomicFile::write(path("note"), QByteArray(10000, 'a')));
    ASSERT_TRUE(AtomicFile::write(path("note"), "short"));
    EXPECT_EQ(readAll(path("note")), QByteArray("short"));
    EXPECT_EQ(entries(m_folder.path()), QStringList{"note"});
}

// Every step that can fail leaves the old file as it was, removes the temporary and says why.
TEST_F(AtomicFileTest, AnyFailingStepLeavesTheOldFileWhole)
{
    const struct {
        AtomicFile::Step step;
        int error;
        const char *reason;
    } cases[] = {
        {AtomicFile::Step::Create, EACCES, "Permission denied"},
        {AtomicFile::Step::Write, ENOSPC, "No space left on device"},
        {AtomicFile::Step::Sync, EIO, "Input/output error"},
        {AtomicFile::Step::Close, EDQUOT, "Disk quota exceeded"},
        {AtomicFile::Step::Rename, EXDEV, "Invalid cross-device link"},
    };
    ASSERT_TRUE(AtomicFile::write(path("note"), "old text"));
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        AtomicFile::setFaultInjector(
            [&c](AtomicFile::Step step) { return step == c.step ? c.error : 0; });
        QString error;
        EXPECT_FALSE(AtomicFile::write(path("note"), QByteArray(5000, 'n'), &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(readAll(path("note")), QByteArray("old text"));
        EXPECT_EQ(entries(m_folder.path()), QStringList{"note"});
    }
}

TEST_F(AtomicFileTest, ASymlinkIsReplacedNeverWrittenThrough)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("target");
    ASSERT_TRUE(AtomicFile::write(target, "outside"));
    ASSERT_TRUE(QFile::link(target, path("note")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("missing"), path("dangling")));

    ASSERT_TRUE(AtomicFile::write(path("note"), "inside"));
    ASSERT_TRUE(AtomicFile::write(path("dangling"), "inside too"));

    EXPECT_EQ(readAll(target), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("missing")));
    for (const char *name : {"note", "dangling"}) {
        EXPECT_FALSE(QFileInfo(path(name)).isSymLink()) << name;
        EXPECT_TRUE(QFileInfo(path(name)).isFile()) << name;
    }
    EXPECT_EQ(readAll(path("note")), QByteArray("inside"));
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    ASSERT_TRUE(AtomicFile::write(path("note"), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("note")).constData(), 0640), 0);
    ASSERT_TRUE(AtomicFile::write(path("note"), "new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("note")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file that may hold a password is never readable by others, not even while it is written
// or when the file it replaces was.
TEST_F(AtomicFileTest, AnOwnerOnlyFileIsPrivateWhateverItReplaces)
{
    ASSERT_TRUE(AtomicFile::write(path("account"), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("account")).constData(), 0644), 0);
    std::optional<mode_t> temporaryMode;
    AtomicFile::setFaultInjector([&](AtomicFile::Step step) {
        if (step == AtomicFile::Step::Sync) {
            for (const QString &name :
                 QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden)) {
                struct stat info {};
                if (AtomicFile::isTemporaryName(name) &&
                    ::stat(QFile::encodeName(path(name)).constData(), &info) == 0)
                    temporaryMode = info.st_mode & 07777;
            }
        }
        return 0;
    });
    ASSERT_TRUE(AtomicFile::write(path("account"), "secret", nullptr, true));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("account")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_TRUE(temporaryMode);
    EXPECT_EQ(*temporaryMode, 0600u);
}

TEST_F(AtomicFileTest, ALongNameStillGetsAHiddenTemporary)
{
    const QString name(255, u'n');
    ASSERT_TRUE(AtomicFile::write(path(name), "text"));
    EXPECT_EQ(entries(m_folder.path()), QStringList{name});
}

TEST(AtomicFileNames, OnlyOurTemporariesCountAsTemporary)
{
    const struct {
        const char *name;
        bool temporary;
    } cases[] = {
        {".20261212155230.tmp-Ab3dE9", true},     {".a b.tmp-000000", true},
        {"20261212155230.tmp-Ab3dE9", false}, // not hidden
        {".20261212155230.tmp-Ab3dE", false}, // five characters
        {".20261212155230.undecryptable", false}, {"note1.Ab3dE9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtomicFile::isTemporaryName(QString::fromUtf8(c.name)), c.temporary) << c.name;
}

TEST(AtomicFileOnAFullDisk, TheOldFileStaysWholeAndTheReasonIsGiven)
{
    SmallFilesystem disk;
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString note = disk.path() + QStringLiteral("/note");
    const QByteArray old(1000, 'o');
    ASSERT_TRUE(AtomicFile::write(note, old));
    disk.fill();

    // Small enough to sit in a stdio or Qt buffer until the flush: the size that used to vanish.
    for (const qsizetype size : {qsizetype(1024), qsizetype(12 * 1024), qsizetype(205 * 1024)}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(AtomicFile::write(note, QByteArray(size, 'n'), &error));
        EXPECT_TRUE(error.contains(QLatin1String("No space left on device")))
            << error.toStdString();
        EXPECT_EQ(readAll(note), old);
        EXPECT_EQ(entries(disk.path()), QStringList({"filler", "note"}));
    }

    disk.drain();
    ASSERT_TRUE(AtomicFile::write(note, "after"));
    EXPECT_EQ(readAll(note), QByteArray("after"));
}
