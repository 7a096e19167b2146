#pragma once

#include <QString>

#include <optional>

// Where a Redis server is and how to sign in to it, read from
// redis://[[user]:password@]host[:port][/db]. The password is kept out of every text meant for
// people (see `redacted`).
struct RedisUrl {
    QString host;
    quint16 port = 6379;
    QString user;     // empty: the default user
    QString password; // null: no AUTH
    int db = 0;

    struct Parsed;
    static Parsed parse(const QString &text);

    // The URL as a log line may show it: the password replaced by "***".
    QString redacted() const;
    // Names the server and user but never the password: equal on every machine of one account.
    QString location() const;
};

struct RedisUrl::Parsed {
    std::optional<RedisUrl> url;
    QString error; // why the text was refused; empty when `url` is set
};
