#include "AccountFile.h"

#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include <sys/stat.h>

AccountFile::AccountFile(QString path) : m_path(std::move(path)) {}

QString AccountFile::defaultPath()
{
    return QFileInfo(UserDefaults::defaultFilePath()).absolutePath() +
           QStringLiteral("/account.plist");
}

std::optional<QVariantMap> AccountFile::read() const
{
    return PropertyList::dictionaryWithContentsOfFile(m_path);
}

bool AccountFile::write(const QVariantMap &account, QString *error) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const QByteArray xml = PropertyList::toXml(account);
    QSaveFile file(m_path);
    // The mode is set before anything is written, so the password is never readable by others.
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0 ||
        file.write(xml) != xml.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool AccountFile::remove() const
{
    QFile::remove(m_path);
    return !QFileInfo::exists(m_path);
}

bool AccountFile::isServerUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("redis") || url.host().isEmpty())
        return false;
    if (url.hasQuery() || url.hasFragment())
        return false;
    static const QRegularExpression database(QStringLiteral("^(/[0-9]{0,5})?$"));
    if (!database.match(url.path()).hasMatch())
        return false;
    // QUrl takes "host:" and ports out of range as no port at all; the written port decides.
    const QString authority = text.trimmed().mid(8).section(u'/', 0, 0);
    const QString hostAndPort = authority.section(u'@', -1);
    const qsizetype colon = hostAndPort.lastIndexOf(u':');
    if (colon >= 0 && colon > hostAndPort.lastIndexOf(u']')) {
        bool ok = false;
        const int number = hostAndPort.mid(colon + 1).toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return false;
    }
    return true;
}

QString AccountFile::redacted(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    // What cannot be read cannot have its password told apart, so none of it is shown.
    if (!url.isValid())
        return QStringLiteral("(a server address that cannot be read)");
    return url.toString(QUrl::RemovePassword);
}

bool AccountFile::isWritableFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir())
        return false;
    QTemporaryFile probe(path + QStringLiteral("/.notelark-probe-XXXXXX"));
    return probe.open();
}
