#include "CloudAccountSettings.h"

#include <QCryptographicHash>
#include <QUrl>

std::optional<CloudAccountSettings::Server> CloudAccountSettings::parseServer(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QStringLiteral("redis") || parsed.host().isEmpty())
        return std::nullopt;
    Server server;
    server.host = parsed.host();
    server.port = parsed.port(6379);
    if (server.port <= 0)
        return std::nullopt;
    const QString path = parsed.path();
    if (!path.isEmpty() && path != QStringLiteral("/")) {
        bool ok = false;
        server.db = path.mid(1).toInt(&ok);
        if (!ok || server.db < 0)
            return std::nullopt;
    }
    server.user = parsed.userName();
    server.password = parsed.password();
    return server;
}

QString CloudAccountSettings::redacted(const QString &url)
{
    QUrl parsed(url);
    if (!parsed.password().isEmpty())
        parsed.setPassword(QStringLiteral("***"));
    return parsed.toString();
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
