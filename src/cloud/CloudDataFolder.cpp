#include "CloudDataFolder.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

QString CloudDataFolder::path()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/Notelark2");
}

namespace {

QString systemIdIn(const QString &systemIdFile)
{
    QFile file(systemIdFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(64)).trimmed()
                                          : QString();
}

// The id, then the computer it was made on.
bool storeMachineId(const QString &file, const QString &id, const QString &systemId)
{
    QDir().mkpath(QFileInfo(file).path());
    QString error;
    if (AtomicFile::write(file, (id + u'\n' + systemId + u'\n').toLatin1(), &error))
        return true;
    // Still one id for the whole run, so this run's edits are told apart from others'.
    Log::line(QStringLiteral("cannot store the machine id in %1: %2; using one for this run")
                  .arg(file, error));
    return false;
}

} // namespace

QString CloudDataFolder::machineId(const QString &systemIdFile)
{
    static const QRegularExpression wellFormed(QStringLiteral("^[0-9a-f]{32}$"));
    const QString file = path() + QStringLiteral("/machine-id");
    const QString systemId = systemIdIn(systemIdFile);
    QFile stored(file);
    if (stored.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLatin1(stored.read(256)).split(u'\n');
        const QString id = lines.value(0).trimmed();
        const QString madeOn = lines.value(1).trimmed();
        if (!wellFormed.match(id).hasMatch()) {
            Log::line(
                QStringLiteral("the machine id in %1 is unreadable; making a new one").arg(file));
        } else if (madeOn.isEmpty() || systemId.isEmpty() || madeOn == systemId) {
            if (madeOn.isEmpty() && !systemId.isEmpty())
                storeMachineId(file, id, systemId);
            return id;
        } else {
            Log::line(QStringLiteral("%1 was made on another computer (this profile was copied); "
                                     "this computer takes an id of its own for synced notes")
                          .arg(file));
        }
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    storeMachineId(file, id, systemId);
    return id;
}

QString CloudDataFolder::replicaPath(const QByteArray &identityToken)
{
    return path() + QStringLiteral("/replicas/") +
           QString::fromLatin1(identityToken.toHex().left(32));
}
