#pragma once

#include "cloud/RedisReply.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A real redis-server of our own for one test: loopback only, on a free port, its files in a
// temporary folder, nothing saved to disk. It can be stopped and started again on the same
// port, for tests of a server that goes away and comes back.
class RedisServer
{
public:
    struct Options {
        QString password;           // the default user's password (requirepass)
        QStringList users;          // ACL rules, e.g. "alice on >secret ~* +@all"
        QStringList extraArguments; // e.g. {"--maxmemory", "1mb"}
        bool persistent = false;    // keeps its data across stop and restart

        static Options signedIn(QString password, QStringList users = {})
        {
            Options options;
            options.password = std::move(password);
            options.users = std::move(users);
            return options;
        }
    };

    RedisServer();
    explicit RedisServer(Options options);
    ~RedisServer();
    RedisServer(const RedisServer &) = delete;
    RedisServer &operator=(const RedisServer &) = delete;

    bool isRunning() const;
    quint16 port() const { return m_port; }
    // redis://[credentials@]127.0.0.1:port[/db]
    QString url(const QString &credentials = {}, int db = 0) const;

    void stop();
    // Starts again on the same port; false when it does not come up.
    bool restart();

    // One command on a fresh connection of the admin's own (signed in with the default
    // password when there is one); nullopt when the server does not answer.
    std::optional<RedisReply> run(const QList<QByteArray> &arguments) const;

private:
    bool start();
    bool waitUntilAnswering();

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
