#include "platform/RegularFile.h"

#include "HostileFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Outcome = RegularFile::Outcome;
using Links = RegularFile::Links;

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(RegularFileTest, AnythingButARegularFileIsRefusedWithItsKind)
{
    const struct {
        HostileFile kind;
        const char *problem;
    } cases[] = {
        {HostileFile::LinkToEndlessDevice, "not a regular file but a device"},
        {HostileFile::Fifo, "not a regular file but a FIFO"},
        {HostileFile::Socket, "not a regular file but a socket"},
        {HostileFile::Folder, "not a regular file but a folder"},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        const QString path = folder.filePath(QString::fromLatin1(nameOf(c.kind)));
        ASSERT_TRUE(putHostileFile(c.kind, path));
        const RegularFile::Contents contents = RegularFile::read(path, 1024);
        EXPECT_EQ(contents.outcome, Outcome::NotRegular);
        EXPECT_TRUE(contents.isRefused());
        EXPECT_EQ(contents.problem, c.problem);
        EXPECT_TRUE(contents.bytes.isEmpty());
    }
}

TEST(RegularFileTest, LinksAreFollowedOnlyToRegularFilesAndOnlyWhenAllowed)
{
    QTemporaryDir folder;
    writeBytes(folder.filePath("target"), "the text");
    ASSERT_TRUE(QFile::link(folder.filePath("target"), folder.filePath("link")));

    const auto followed = RegularFile::read(folder.filePath("link"), 1024, Links::Follow);
    EXPECT_EQ(followed.outcome, Outcome::Read);
    EXPECT_EQ(followed.bytes, "the text");
    const auto refused = RegularFile::read(folder.filePath("link"), 1024, Links::Refuse);
    EXPECT_EQ(refused.outcome, Outcome::NotRegular);
    EXPECT_EQ(refused.problem, "not a regular file but a symbolic link");
    EXPECT_EQ(RegularFile::read(folder.filePath("missing"), 1024).outcome, Outcome::Missing);
}

TEST(RegularFileTest, TheLimitHoldsForWhatIsReadNotForWhatTheSizeSaid)
{
    QTemporaryDir folder;
    writeBytes(folder.filePath("exact"), QByteArray(1024, 'x'));
    writeBytes(folder.filePath("over"), QByteArray(1025, 'x'));
    EXPECT_EQ(RegularFile::read(folder.filePath("exact"), 1024).bytes.size(), 1024);
    EXPECT_EQ(RegularFile::read(folder.filePath("over"), 1024).outcome, Outcome::TooLarge);
    // A kernel file says it holds nothing and still has text to give.
    const auto status = RegularFile::read(QStringLiteral("/proc/self/status"), 1024 * 1024);
    EXPECT_EQ(status.outcome, Outcome::Read);
    EXPECT_TRUE(status.bytes.startsWith("Name:"));

    // A file that grows while it is read: whatever its size was when looked at, the read stops
    // at the limit.
    const QString growing = folder.filePath("growing");
    writeBytes(growing, QByteArray(16, 'x'));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        QFile file(growing);
        if (!file.open(QIODevice::Append))
            return;
        const QByteArray piece(64 * 1024, 'y');
        for (int written = 0; !stop && written < 1024; ++written)
            file.write(piece);
    });
    constexpr qint64 limit = 256 * 1024;
    for (int attempt = 0; attempt < 50 && !stop; ++attempt) {
        const auto contents = RegularFile::read(growing, limit);
        EXPECT_LE(contents.bytes.size(), limit);
        EXPECT_TRUE(contents.isRead() || contents.outcome == Outcome::TooLarge);
        stop = contents.outcome == Outcome::TooLarge && attempt > 0;
    }
    stop = true;
    writer.join();
}
