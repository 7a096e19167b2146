#include "cloud/RedisUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(RedisUrlTest, ReadsEveryPartOfTheForm)
{
    struct Case {
        const char *text;
        const char *host;
        int port;
        const char *user;
        const char *password; // nullptr: no AUTH
        int db;
    };
    const Case cases[] = {
        {"redis://localhost", "localhost", 6379, "", nullptr, 0},
        {"redis://127.0.0.1:7000", "127.0.0.1", 7000, "", nullptr, 0},
        {"redis://host.example/3", "host.example", 6379, "", nullptr, 3},
        {"redis://host:6380/", "host", 6380, "", nullptr, 0},
        {"redis://:s3cret@host", "host", 6379, "", "s3cret", 0},
        {"redis://alice:s3cret@10.0.0.2:6390/15", "10.0.0.2", 6390, "alice", "s3cret", 15},
        {"REDIS://alice:pa:ss@host", "host", 6379, "alice", "pa:ss", 0},
        {"redis://alice:p%40ss%2Fw@host", "host", 6379, "alice", "p@ss/w", 0},
        {"redis://alice:p@ss@host", "host", 6379, "alice", "p@ss", 0},
        {"redis://[::1]:6400/2", "::1", 6400, "", nullptr, 2},
        {"redis://[::1]", "::1", 6379, "", nullptr, 0},
        {"redis://h:65535", "h", 65535, "", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = RedisUrl::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.url) << parsed.error.toStdString();
        EXPECT_TRUE(parsed.error.isEmpty());
        EXPECT_EQ(parsed.url->host, QString::fromUtf8(c.host));
        EXPECT_EQ(parsed.url->port, c.port);
        EXPECT_EQ(parsed.url->user, QString::fromUtf8(c.user));
        EXPECT_EQ(parsed.url->password.isNull(), c.password == nullptr);
        if (c.password) {
            EXPECT_EQ(parsed.url->password, QString::fromUtf8(c.password));
        }
        EXPECT_EQ(parsed.url->db, c.db);
    }
}

TEST(RedisUrlTest, RefusesWhatDoesNotParseAndSaysWhy)
{
    struct Case {
        const char *text;
        const char *reason; // a part of the message
    };
    const Case cases[] = {
        {"", "redis://"},
        {"http://host", "redis://"},
        {"host:6379", "redis://"},
        {"rediss://host", "TLS"},
        {"redis://", "no host"},
        {"redis://:6379", "no host"},
        {"redis://host:0", "port"},
        {"redis://host:65536", "port"},
        {"redis://host:port", "port"},
        {"redis://host:-1", "port"},
        {"redis://host:99999999999999", "port"},
        {"redis://host/x", "database"},
        {"redis://host/-2", "database"},
        {"redis://host/1/2", "database"},
        {"redis://host/99999999999", "database"},
        {"redis://user@host", "password"},
        {"redis://user:@host", "password is empty"},
        {"redis://u:p%zz@host", "%"},
        {"redis://host?db=1", "query"},
        {"redis://host#x", "fragment"},
        {"redis://ho st", "white space"},
        {"redis://host_name", "host"},
        {"redis://-host", "host"},
        {"redis://[::1", "host"},
        {"redis://[zz::1]", "host"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = RedisUrl::parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(parsed.url);
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.reason)))
            << parsed.error.toStdString();
    }
}

TEST(RedisUrlTest, TextsForPeopleNeverHoldThePassword)
{
    struct Case {
        const char *text;
        const char *redacted;
        const char *location;
    };
    const Case cases[] = {
        {"redis://alice:hunter2@host:7000/4", "redis://alice:***@host:7000/4", "alice@host:7000/4"},
        {"redis://:hunter2@host", "redis://:***@host:6379/0", "default@host:6379/0"},
        {"redis://host", "redis://host:6379/0", "default@host:6379/0"},
        {"redis://[::1]:7/1", "redis://[::1]:7/1", "default@[::1]:7/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RedisUrl url = RedisUrl::parse(QString::fromUtf8(c.text)).url.value();
        EXPECT_EQ(url.redacted(), QString::fromUtf8(c.redacted));
        EXPECT_EQ(url.location(), QString::fromUtf8(c.location));
        EXPECT_FALSE(url.redacted().contains(QStringLiteral("hunter2")));
    }
}

} // namespace
