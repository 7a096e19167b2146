#include "LogCapture.h"
#include "TestEnvironment.h"
#include "cloud/CloudAccountFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString serverAccount = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>server</key>"
    "<string>redis://ann:hunter2@host</string></dict></plist>\n");

TEST(AccountFilePrivacyTest, AFileOthersCanReadIsReadWithAWarningAndWrittenPrivate)
{
    TestEnvironment env;
    const QString path = env.configFolder() + QStringLiteral("/account.plist");
    QDir().mkpath(env.configFolder());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(serverAccount.toUtf8());
    file.close();
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, everyone));

    const CloudAccountFile account(path);
    LogCapture log;
    const auto settings = account.read();
    ASSERT_TRUE(settings);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("can be read by other users")));
    EXPECT_FALSE(log.lines().first().contains(QStringLiteral("hunter2")));

    // Writing it again makes it private, replacing the readable file.
    ASSERT_TRUE(account.write(*settings));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(path) & others, 0);
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    log.clear();
    EXPECT_EQ(account.read(), settings);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(AccountFilePrivacyTest, AServerThatDoesNotParseIsRefusedWithTheReasonAndNoPassword)
{
    TestEnvironment env;
    const CloudAccountFile account(env.configFolder() + QStringLiteral("/account.plist"));
    LogCapture log;
    const QByteArray bytes =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                       "version=\"1.0\"><dict><key>server</key><string>redis://ann:"
                       "hunter2@host:99999</string></dict></plist>\n")
            .toUtf8();
    EXPECT_FALSE(account.readBytes(bytes));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("port")))
        << log.lines().first().toStdString();
    EXPECT_FALSE(log.lines().first().contains(QStringLiteral("hunter2")));
}

} // namespace
