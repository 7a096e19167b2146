#include "cloud/CloudAccountFile.h"

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

QByteArray dict(const QByteArray &entries)
{
    return plist("<dict>" + entries + "</dict>");
}

struct Reading {
    const char *what;
    QByteArray bytes;
    bool signedIn;
    QString location; // "~" stands for HOME
    bool logged;
};

} // namespace

class CloudAccountFileTest : public ::testing::Test
{
protected:
    QString path() const { return env.configFolder() + "/account.plist"; }
    TestEnvironment env;
};

TEST_F(CloudAccountFileTest, ReadsAFolderOrAServerAndNothingElse)
{
    const Reading readings[] = {
        {"a folder", dict("<key>folder</key><string>/srv/sync</string>"), true, "/srv/sync", false},
        {"a folder under home", dict("<key>folder</key><string>~/Sync/</string>"), true, "~/Sync",
         false},
        {"a server", dict("<key>server</key><string>redis://u:pw@host:7000/2</string>"), true,
         "redis://u:pw@host:7000/2", false},
        {"both: the folder",
         dict("<key>folder</key><string>/a</string><key>server</key>"
              "<string>redis://h</string>"),
         true, "/a", true},
        {"garbage", "\x01\x02not a plist", false, "", true},
        {"an array", plist("<array><string>/srv/sync</string></array>"), false, "", true},
        {"no folder and no server", dict("<key>passphrase</key><string>x</string>"), false, "",
         true},
        {"folder not a string", dict("<key>folder</key><integer>3</integer>"), false, "", true},
        {"relative folder", dict("<key>folder</key><string>Sync</string>"), false, "", true},
        {"not a redis URL", dict("<key>server</key><string>http://host</string>"), false, "", true},
        {"a redis URL without host", dict("<key>server</key><string>redis://</string>"), false, "",
         true},
        {"a redis URL with a bad db", dict("<key>server</key><string>redis://h/x</string>"), false,
         "", true},
    };
    const CloudAccountFile file(path());
    for (const Reading &reading : readings) {
        LogCapture log;
        const auto settings = file.readBytes(reading.bytes);
        ASSERT_EQ(settings.has_value(), reading.signedIn) << reading.what;
        if (settings) {
            EXPECT_EQ(settings->location, QString(reading.location).replace("~", env.home()))
                << reading.what;
        }
        EXPECT_EQ(!log.lines().isEmpty(), reading.logged) << reading.what;
        if (reading.logged) {
            EXPECT_TRUE(log.lines().first().contains(path())) << reading.what;
        }
    }
}

TEST_F(CloudAccountFileTest, AMissingFileIsSignedOutWithoutALogLine)
{
    LogCapture log;
    EXPECT_FALSE(CloudAccountFile(path()).read());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(CloudAccountFileTest, WritesWhatItReadsAndRemovesIt)
{
    const CloudAccountFile file(path());
    CloudAccountSettings settings;
    settings.kind = CloudAccountSettings::Kind::server;
    settings.location = "redis://:secret@localhost:6390/1";
    settings.passphrase = "words";
    ASSERT_TRUE(file.write(settings));
    EXPECT_EQ(file.read(), settings);
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
        << "the file may hold a password";
    ASSERT_TRUE(file.signOut());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(file.signOut()) << "removing what is not there is no failure";
}

TEST(CloudAccountSettingsTest, TheTokenNamesTheAccountNotItsSecrets)
{
    auto account = [](CloudAccountSettings::Kind kind, const QString &location,
                      const QString &passphrase = {}) {
        CloudAccountSettings settings;
        settings.kind = kind;
        settings.location = location;
        settings.passphrase = passphrase;
        return settings.identityToken();
    };
    using K = CloudAccountSettings::Kind;
    const QByteArray folder = account(K::folder, "/srv/sync");
    EXPECT_EQ(folder, account(K::folder, "/srv/sync", "another passphrase"));
    EXPECT_NE(folder, account(K::folder, "/srv/other"));
    EXPECT_NE(folder, account(K::server, "/srv/sync"));

    const QByteArray server = account(K::server, "redis://ann:pw@Host:6379/0");
    EXPECT_EQ(server, account(K::server, "redis://ann:changed@host"))
        << "a new password, the default port and db: the same account";
    EXPECT_NE(server, account(K::server, "redis://bob:pw@host:6379/0"));
    EXPECT_NE(server, account(K::server, "redis://ann:pw@host:6379/1"));
    EXPECT_NE(server, account(K::server, "redis://ann:pw@other:6379/0"));
    EXPECT_FALSE(folder.isEmpty());
}

TEST(CloudAccountSettingsTest, LogLinesNeverShowThePassword)
{
    CloudAccountSettings settings;
    settings.kind = CloudAccountSettings::Kind::server;
    settings.location = "redis://ann:hunter2@host:6379";
    EXPECT_FALSE(settings.description().contains("hunter2"));
    EXPECT_TRUE(settings.description().contains("host"));
}
