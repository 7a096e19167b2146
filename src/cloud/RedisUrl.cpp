#include "RedisUrl.h"

#include <QRegularExpression>
#include <QUrl>

#include <limits>

namespace {

const QString scheme = QStringLiteral("redis://");

RedisUrl::Parsed refused(const QString &why)
{
    return {std::nullopt, why};
}

// Accepts one to ten ASCII digits, so the value fits a qint64 before it is held against max.
// Signs, spaces and empty text are refused, and leading zeros are accepted: "007" gives 7.
std::optional<qint64> decimal(const QString &digits, qint64 max)
{
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]{1,10}$"));
    if (!onlyDigits.match(digits).hasMatch())
        return std::nullopt;
    const qint64 value = digits.toLongLong();
    if (value > max)
        return std::nullopt;
    return value;
}

// Percent-escapes let a password hold "@", ":" or "/"; a stray "%" is refused rather than
// guessed at.
std::optional<QString> unescaped(const QString &text)
{
    // For example, "p%4" and "p%zz" are refused, while "p%40ss" decodes to "p@ss". The decoded
    // bytes are read as UTF-8.
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (badEscape.match(text).hasMatch())
        return std::nullopt;
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Accepts either a bracketed run of hex digits, colons and dots, or a name of letters, digits,
// dots and hyphens that neither begins nor ends with a dot or hyphen. "[]" fails because the inner
// run needs at least one character.
bool validHost(const QString &host)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    if (host.startsWith(QLatin1Char('[')))
        return host.endsWith(QLatin1Char(']')) &&
               ipv6.match(host.mid(1, host.size() - 2)).hasMatch();
    return name.match(host).hasMatch();
}

} // namespace

RedisUrl::Parsed RedisUrl::parse(const QString &text)
{
    if (text.startsWith(QStringLiteral("rediss://"), Qt::CaseInsensitive))
        return refused(QStringLiteral("TLS (rediss://) is not available; reach the server "
                                      "through an SSH tunnel or WireGuard with redis://"));
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return refused(QStringLiteral("it does not begin with redis://"));
    QString rest = text.mid(scheme.size());
    if (rest.contains(QLatin1Char('?')) || rest.contains(QLatin1Char('#')))
        return refused(QStringLiteral("it has a query or fragment, which is not understood"));
    if (rest.contains(QLatin1Char(' ')) || rest.contains(QLatin1Char('\t')) ||
        rest.contains(QLatin1Char('\n')))
        return refused(QStringLiteral("it contains white space"));

    RedisUrl url;
    // The last "@" ends the user info, so an unescaped "@" in a password still parses:
    // ":p@ss@host" gives the password "p@ss" and the host "host".
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = rest.left(at);
        rest = rest.mid(at + 1);
        // The first ":" splits the user from the password, so a user cannot hold an unescaped ":".
        // ":secret" leaves the user empty, which means the default user.
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return refused(QStringLiteral("the part before \"@\" needs a \":\" before the "
                                          "password (user:password or :password)"));
        const auto user = unescaped(userInfo.left(colon));
        const auto password = unescaped(userInfo.mid(colon + 1));
        if (!user || !password)
            return refused(QStringLiteral("the user or password has a \"%\" that is not "
                                          "followed by two hexadecimal digits"));
        if (password->isEmpty())
            return refused(QStringLiteral("the password is empty"));
        url.user = *user;
        url.password = *password;
    }

    // The first "/" after the host starts the database. An empty one ("host/") keeps db 0, while
    // "host/1/2" is refused because "1/2" is not digits.
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString hostPort = slash < 0 ? rest : rest.left(slash);
    if (slash >= 0) {
        const QString dbText = rest.mid(slash + 1);
        if (!dbText.isEmpty()) {
            const auto db = decimal(dbText, std::numeric_limits<int>::max());
            if (!db)
                return refused(
                    QStringLiteral("the database \"%1\" is not a number from 0 up").arg(dbText));
            url.db = static_cast<int>(*db);
        }
    }

    QString host = hostPort;
    const qsizetype portColon = hostPort.lastIndexOf(QLatin1Char(':'));
    const bool bracketed = hostPort.startsWith(QLatin1Char('['));
    // In a bracketed host only a colon after the last "]" starts a port. "[::1]:6380" gives the
    // host "[::1]" and port 6380; "[::1]" has no port and keeps 6379.
    if (portColon >= 0 && (!bracketed || portColon > hostPort.lastIndexOf(QLatin1Char(']')))) {
        host = hostPort.left(portColon);
        const QString portText = hostPort.mid(portColon + 1);
        const auto port = decimal(portText, 65535);
        if (!port || *port == 0)
            return refused(
                QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(portText));
        url.port = static_cast<quint16>(*port);
    }
    if (host.isEmpty())
        return refused(QStringLiteral("it names no host"));
    if (!validHost(host))
        return refused(QStringLiteral("the host \"%1\" is not a host name or address").arg(host));
    // The brackets are dropped from the stored host; serverPart puts them back for any host
    // holding a colon.
    url.host = bracketed ? host.mid(1, host.size() - 2) : host;
    return {url, {}};
}

namespace {

QString serverPart(const RedisUrl &url)
{
    const bool ipv6 = url.host.contains(QLatin1Char(':'));
    const QString host = ipv6 ? QLatin1Char('[') + url.host + QLatin1Char(']') : url.host;
    return host + QLatin1Char(':') + QString::number(url.port) + QLatin1Char('/') +
           QString::number(url.db);
}

} // namespace

QString RedisUrl::redacted() const
{
    QString text = scheme;
    if (!password.isNull())
        text += user + QStringLiteral(":***@");
    return text + serverPart(*this);
}

QString RedisUrl::location() const
{
    // With no user and default values this gives "default@h:6379/0"; the port and db are always
    // written out.
    return (user.isEmpty() ? QStringLiteral("default") : user) + QLatin1Char('@') +
           serverPart(*this);
}
