#include "CloudDataFolder.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/RegularFile.h"

#include <QDir>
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

// A few lines of text; anything else at the path is refused with a log line.
std::optional<QByteArray> smallFile(const QString &path)
{
    const RegularFile::Contents contents = RegularFile::read(path, 4096);
    if (contents.isRefused())
        Log::line(QStringLiteral("skipping %1: %2").arg(path, contents.problem));
    return contents.isRead() ? std::optional(contents.bytes) : std::nullopt;
}

QString systemIdIn(const QString &systemIdFile)
{
    const auto bytes = smallFile(systemIdFile);
    return bytes ? QString::fromLatin1(bytes->left(64)).trimmed() : QString();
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
    if (const auto stored = smallFile(file)) {
        const QStringList lines = QString::fromLatin1(stored->left(256)).split(u'\n');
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
