#include "AccountInput.h"

#include "cloud/CloudAccountSettings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

bool AccountInput::isServerUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!text.startsWith(QStringLiteral("redis://")) || !url.isValid() || url.host().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        return false;
    static const QRegularExpression database(QStringLiteral("^(/[0-9]{0,5})?$"));
    if (!database.match(url.path()).hasMatch())
        return false;
    // QUrl reads "host:" and ports out of range as no port at all; the written port decides.
    const QString authority = text.mid(8).section(u'/', 0, 0);
    const QString hostAndPort = authority.section(u'@', -1);
    const qsizetype colon = hostAndPort.lastIndexOf(u':');
    if (colon >= 0 && colon > hostAndPort.lastIndexOf(u']')) {
        bool ok = false;
        const int number = hostAndPort.mid(colon + 1).toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return false;
    }
    return CloudAccountSettings::parseServer(text).has_value();
}

bool AccountInput::isWritableFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir())
        return false;
    QTemporaryFile probe(path + QStringLiteral("/.notelark-probe-XXXXXX"));
    return probe.open();
}
