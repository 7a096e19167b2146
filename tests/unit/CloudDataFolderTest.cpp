#include "cloud/CloudDataFolder.h"

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString computerA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString computerB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");

class CloudDataFolderTest : public ::testing::Test
{
protected:
    QString systemIdFile(const QString &id)
    {
        const QString file = env.home() + QStringLiteral("/system-machine-id");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(id.toLatin1() + '\n');
        return file;
    }
    QString idFile() const { return env.dataFolder() + QStringLiteral("/machine-id"); }
    void store(const QByteArray &bytes)
    {
        QDir().mkpath(env.dataFolder());
        QFile out(idFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    TestEnvironment env;
};

} // namespace

TEST_F(CloudDataFolderTest, TheIdIsKeptOnOneComputerAndRenewedOnACopiedProfile)
{
    const QString onA = CloudDataFolder::machineId(systemIdFile(computerA));
    EXPECT_EQ(onA.size(), 32);
    EXPECT_EQ(CloudDataFolder::machineId(systemIdFile(computerA)), onA);

    // The whole profile copied to computer B: two computers must never write as one.
    LogCapture log;
    const QString onB = CloudDataFolder::machineId(systemIdFile(computerB));
    EXPECT_NE(onB, onA);
    EXPECT_TRUE(log.lines().join(u'\n').contains("copied"));
    EXPECT_EQ(CloudDataFolder::machineId(systemIdFile(computerB)), onB);
}

TEST_F(CloudDataFolderTest, AnIdStoredWithoutItsComputerIsKeptAndBoundToThisOne)
{
    const QString old = QStringLiteral("0123456789abcdef0123456789abcdef");
    store(old.toLatin1() + '\n');
    EXPECT_EQ(CloudDataFolder::machineId(systemIdFile(computerA)), old);
    EXPECT_NE(CloudDataFolder::machineId(systemIdFile(computerB)), old);
}

TEST_F(CloudDataFolderTest, WithoutASystemIdTheStoredIdServes)
{
    const QString old = QStringLiteral("0123456789abcdef0123456789abcdef");
    store((old + u'\n' + computerA + u'\n').toLatin1());
    EXPECT_EQ(CloudDataFolder::machineId(env.home() + QStringLiteral("/no-such-file")), old);
}

TEST_F(CloudDataFolderTest, AnUnreadableIdIsReplacedWithALogLine)
{
    store("not an id\n");
    LogCapture log;
    const QString id = CloudDataFolder::machineId(systemIdFile(computerA));
    EXPECT_EQ(id.size(), 32);
    EXPECT_TRUE(log.lines().join(u'\n').contains("unreadable"));
    EXPECT_EQ(CloudDataFolder::machineId(systemIdFile(computerA)), id);
}
