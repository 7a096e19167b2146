#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What account.plist says: a synced folder or a Redis server, and an optional passphrase for
// what leaves the machine.
struct CloudAccountSettings {
    enum class Kind { folder, server };

    Kind kind = Kind::folder;
    // The folder's absolute path, or the server URL as written.
    QString location;
    QString passphrase;

    // The parts of a server URL, redis://[[user]:password@]host[:port][/db].
    struct Server {
        QString host;
        int port = 6379;
        int db = 0;
        QString user;
        QString password;
    };
    // nullopt when the URL is not a usable Redis address.
    static std::optional<Server> parseServer(const QString &url);
    // The URL without its password, for log lines.
    static QString redacted(const QString &url);
    // Where the account is, for log lines.
    QString description() const;

    // Equal on every machine signed in to the same account, different for another account: made
    // of the kind, the location and the user, never of a password or the passphrase.
    QByteArray identityToken() const;

    bool operator==(const CloudAccountSettings &) const = default;
};
