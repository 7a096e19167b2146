#include "CloudAccountSettings.h"

#include "RedisUrl.h"

#include <QCryptographicHash>

std::optional<CloudAccountSettings::Server> CloudAccountSettings::parseServer(const QString &url)
{
    const auto parsed = RedisUrl::parse(url);
    if (!parsed.url)
        return std::nullopt;
    return Server{parsed.url->host, parsed.url->port, parsed.url->db, parsed.url->user,
                  parsed.url->password};
}

QString CloudAccountSettings::redacted(const QString &url)
{
    const auto parsed = RedisUrl::parse(url);
    if (parsed.url)
        return parsed.url->redacted();
    // Not a URL we can read, so nothing in it can be told apart from a password.
    return QStringLiteral("(a server address that cannot be read)");
}

QString CloudAccountSettings::description() const
{
    return kind == Kind::folder ? QStringLiteral("folder %1").arg(location)
                                : QStringLiteral("server %1").arg(redacted(location));
}

QByteArray CloudAccountSettings::identityToken() const
{
    QString identity;
    if (kind == Kind::folder) {
        identity = QStringLiteral("folder\n") + location;
    } else {
        const auto server = parseServer(location);
        identity = server ? QStringLiteral("server\n%1:%2/%3\n%4")
                                .arg(server->host.toLower())
                                .arg(server->port)
                                .arg(server->db)
                                .arg(server->user)
                          : QStringLiteral("server\n") + location;
    }
    return QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256);
}
