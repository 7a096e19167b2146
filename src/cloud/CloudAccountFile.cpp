#include "CloudAccountFile.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/RegularFile.h"

#include "RedisUrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString folderKey = QStringLiteral("folder");
const QString serverKey = QStringLiteral("server");
const QString passphraseKey = QStringLiteral("passphrase");

// A small file; anything larger is not an account.
constexpr qint64 maximumFileSize = 64 * 1024;

std::optional<QString> stringValue(const QVariantMap &plist, const QString &key)
{
    const QVariant value = plist.value(key);
    if (value.typeId() != QMetaType::QString || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString().trimmed();
}

// "~/" is how people write folders by hand; a relative path would depend on where the app runs.
std::optional<QString> absoluteFolder(QString folder)
{
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/")))
        folder = QDir::homePath() + folder.mid(1);
    if (!QDir::isAbsolutePath(folder))
        return std::nullopt;
    return QDir::cleanPath(folder);
}

} // namespace

CloudAccountFile::CloudAccountFile(QString path) : m_path(std::move(path)) {}

QString CloudAccountFile::defaultPath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/Notelark2/account.plist");
}

RegularFile::Contents CloudAccountFile::contents() const
{
    return RegularFile::read(m_path, maximumFileSize);
}

std::optional<CloudAccountSettings> CloudAccountFile::read(PrivacyCheck check) const
{
    const RegularFile::Contents file = contents();
    if (file.isRead() && check == PrivacyCheck::warn)
        warnWhenReadableByOthers();
    return readContents(file);
}

void CloudAccountFile::warnWhenReadableByOthers() const
{
    // It may hold a server password and the passphrase.
    if (QFile::permissions(m_path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        Log::line(QStringLiteral("warning: the account file %1 can be read by other users; "
                                 "make it private with: chmod 600 %1")
                      .arg(m_path));
}

std::optional<CloudAccountSettings>
CloudAccountFile::readContents(const RegularFile::Contents &contents) const
{
    if (contents.outcome == RegularFile::Outcome::Missing)
        return std::nullopt;
    if (!contents.isRead()) {
        Log::line(QStringLiteral("cannot read the account file %1: %2; not signed in")
                      .arg(m_path, contents.problem));
        return std::nullopt;
    }
    return readBytes(contents.bytes);
}

std::optional<CloudAccountSettings> CloudAccountFile::readBytes(const QByteArray &bytes) const
{
    const auto plist =
        bytes.size() > maximumFileSize ? std::nullopt : PropertyList::dictionaryFromXml(bytes);
    if (!plist) {
        Log::line(QStringLiteral("the account file %1 is not a property list dictionary; not "
                                 "signed in")
                      .arg(m_path));
        return std::nullopt;
    }
    CloudAccountSettings settings;
    settings.passphrase = plist->value(passphraseKey).toString();
    const auto folder = stringValue(*plist, folderKey);
    const auto server = stringValue(*plist, serverKey);
    if (folder) {
        const auto absolute = absoluteFolder(*folder);
        if (!absolute) {
            Log::line(QStringLiteral("the account file %1 names the folder \"%2\", which is not "
                                     "an absolute path; not signed in")
                          .arg(m_path, *folder));
            return std::nullopt;
        }
        if (server)
            Log::line(QStringLiteral("the account file %1 names both a folder and a server; "
                                     "using the folder")
                          .arg(m_path));
        settings.kind = CloudAccountSettings::Kind::folder;
        settings.location = *absolute;
        return settings;
    }
    if (server) {
        const auto parsed = RedisUrl::parse(*server);
        if (!parsed.url) {
            Log::line(QStringLiteral("the account file %1 names a server that is not "
                                     "redis://[[user]:password@]host[:port][/db] (%2); not "
                                     "signed in")
                          .arg(m_path, parsed.error));
            return std::nullopt;
        }
        settings.kind = CloudAccountSettings::Kind::server;
        settings.location = *server;
        return settings;
    }
    Log::line(QStringLiteral("the account file %1 names no folder and no server; not signed in")
                  .arg(m_path));
    return std::nullopt;
}

bool CloudAccountFile::write(const CloudAccountSettings &settings) const
{
    QVariantMap plist;
    plist.insert(settings.kind == CloudAccountSettings::Kind::folder ? folderKey : serverKey,
                 settings.location);
    if (!settings.passphrase.isEmpty())
        plist.insert(passphraseKey, settings.passphrase);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // It may hold a password and a passphrase: private before its first byte is written.
    QString error;
    if (!AtomicFile::write(m_path, PropertyList::toXml(plist), &error, true)) {
        Log::line(QStringLiteral("cannot write the account file %1: %2").arg(m_path, error));
        return false;
    }
    return true;
}

bool CloudAccountFile::signOut() const
{
    QFile file(m_path);
    if (!file.exists() || file.remove())
        return true;
    Log::line(
        QStringLiteral("cannot remove the account file %1: %2").arg(m_path, file.errorString()));
    return false;
}
