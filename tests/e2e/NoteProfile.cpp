#include "NoteProfile.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// The key is the first 32 bytes of the passphrase built into the application.
const QByteArray passphrase =
    QByteArrayLiteral("GYIqaeyq *tbxwyoLdye = [wiyh ajfxJcshet:[gruk bodyText] usingPhrases:");
constexpr int toolTimeout = 10'000;

} // namespace

NoteProfile::NoteProfile()
{
    if (!m_home.isValid())
        return;
    const QString configFolder = home() + QStringLiteral("/.config/Notelark2");
    QDir().mkpath(configFolder);
    // QStandardPaths refuses a runtime folder that others may read.
    const QString runtime = home() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QVariantMap defaults{{QStringLiteral("storeOption"), qint64(0)},
                               {QStringLiteral("verbosity"), qint64(4)}};
    m_valid = PropertyList::writeToFile(defaults, configFolder + QStringLiteral("/defaults.plist"));
}

QString NoteProfile::noteFolder() const
{
    return home() + QStringLiteral("/Library/Application Support/Notelark2");
}

QProcessEnvironment NoteProfile::environment(const QString &display) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home() + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home() + QStringLiteral("/runtime"));
    // A bus address that leads nowhere keeps the tray and portals off the tester's desktop.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-session-bus").arg(home()));
    return environment;
}

QStringList NoteProfile::noteNames() const
{
    return QDir(noteFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<QVariantMap> NoteProfile::record(const QString &name) const
{
    return PropertyList::dictionaryWithContentsOfFile(noteFolder() + u'/' + name);
}

QByteArray NoteProfile::fileBytes(const QString &name) const
{
    QFile file(noteFolder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QString> NoteProfile::noteText(const QString &name) const
{
    const std::optional<QVariantMap> note = record(name);
    if (!note || !note->contains(QStringLiteral("text")))
        return std::nullopt;
    return decryptText(note->value(QStringLiteral("text")).toString());
}

std::optional<QString> NoteProfile::noteWithText(const QString &text) const
{
    for (const QString &name : noteNames()) {
        if (noteText(name) == text)
            return name;
    }
    return std::nullopt;
}

std::optional<QString> NoteProfile::decryptText(const QString &base64)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                   QStringLiteral("-K"), QString::fromLatin1(passphrase.left(32).toHex()),
                   QStringLiteral("-iv"), QString(32, u'0'), QStringLiteral("-base64"),
                   QStringLiteral("-A")});
    if (!openssl.waitForStarted(toolTimeout))
        return std::nullopt;
    openssl.write(base64.toLatin1());
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(toolTimeout) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(openssl.readAllStandardOutput());
}
