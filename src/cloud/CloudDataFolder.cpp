#include "CloudDataFolder.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

QString CloudDataFolder::path()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/Notelark2");
}

QString CloudDataFolder::machineId()
{
    static const QRegularExpression wellFormed(QStringLiteral("^[0-9a-f]{32}$"));
    const QString file = path() + QStringLiteral("/machine-id");
    QFile stored(file);
    if (stored.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(stored.read(64)).trimmed();
        if (wellFormed.match(id).hasMatch())
            return id;
        Log::line(QStringLiteral("the machine id in %1 is unreadable; making a new one").arg(file));
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path());
    QString error;
    if (!AtomicFile::write(file, id.toLatin1() + '\n', &error)) {
        // Still one id for the whole run, so this run's edits are told apart from others'.
        Log::line(QStringLiteral("cannot store the machine id in %1: %2; using one for this run")
                      .arg(file, error));
    }
    return id;
}

QString CloudDataFolder::replicaPath(const QByteArray &identityToken)
{
    return path() + QStringLiteral("/replicas/") +
           QString::fromLatin1(identityToken.toHex().left(32));
}
