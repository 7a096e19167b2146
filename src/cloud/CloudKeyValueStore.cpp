#include "CloudKeyValueStore.h"

#include "platform/Log.h"

namespace {

const QString notesArrayKey = QStringLiteral("notesArray");
// Saves of several notes in one pass go out as one push.
constexpr int pushDelayMilliseconds = 50;
// Changes arriving close together give one notification, at most one a second.
constexpr int announceQuietMilliseconds = 300;
constexpr int announceSpacingMilliseconds = 1000;

} // namespace

CloudKeyValueStore::CloudKeyValueStore(QString replicaFolder, QString machineId,
                                       std::unique_ptr<Remote> remote, QObject *parent)
    : QObject(parent), m_replica(std::move(replicaFolder), std::move(machineId)),
      m_remote(std::move(remote))
{
    m_replica.load();
    m_pushSoon.setSingleShot(true);
    m_pushSoon.setInterval(pushDelayMilliseconds);
    connect(&m_pushSoon, &QTimer::timeout, this, &CloudKeyValueStore::pushPending);
    m_announce.setSingleShot(true);
    connect(&m_announce, &QTimer::timeout, this, [this] {
        m_lastAnnounced.start();
        emit changedExternally();
    });
    if (!m_remote)
        return;
    connect(m_remote.get(), &Remote::availabilityChanged, this, [this](bool available) {
        Log::line(
            available
                ? QStringLiteral("the cloud remote %1 is available").arg(m_remote->description())
                : QStringLiteral("the cloud remote %1 is not available; notes are "
                                 "kept on this machine until it is")
                      .arg(m_remote->description()));
        if (available) {
            pull();
            pushPending();
        }
    });
    connect(m_remote.get(), &Remote::pushed, this,
            [this](const QList<NoteElement> &elements) { m_replica.markPushed(elements); });
    connect(m_remote.get(), &Remote::pulled, this, &CloudKeyValueStore::merge);
    connect(m_remote.get(), &Remote::changed, this, &CloudKeyValueStore::pull);
    connect(m_remote.get(), &Remote::accessRefused, this, &CloudKeyValueStore::accessRefused);
    connect(m_remote.get(), &Remote::resendRequested, this,
            [this] { m_remote->push(m_replica.elements().values()); });
    connect(m_remote.get(), &Remote::failed, this, [this](const QString &message) {
        Log::line(QStringLiteral("cloud remote %1: %2").arg(m_remote->description(), message));
    });
    m_remote->start();
}

CloudKeyValueStore::~CloudKeyValueStore()
{
    // The remote's signals must not reach a half-destroyed store.
    if (m_remote)
        m_remote->disconnect(this);
}

QVariant CloudKeyValueStore::objectForKey(const QString &key) const
{
    if (key == notesArrayKey)
        return m_replica.hasNotesArray() ? QVariant(m_replica.notesArray()) : QVariant();
    return m_otherKeys.value(key);
}

void CloudKeyValueStore::setObject(const QVariant &value, const QString &key)
{
    if (key != notesArrayKey) {
        m_otherKeys.insert(key, value);
        return;
    }
    if (value.typeId() != QMetaType::QVariantList) {
        Log::line(QStringLiteral("notesArray: refusing a value that is not an array"));
        return;
    }
    m_replica.setNotesArray(value.toList());
    schedulePush();
}

bool CloudKeyValueStore::synchronize()
{
    // The application synchronises before it reads the notes to show them.
    m_replica.markShown();
    pull();
    schedulePush();
    return true;
}

bool CloudKeyValueStore::flush(int msecs)
{
    m_pushSoon.stop();
    pushPending();
    return !m_remote || m_remote->flush(msecs);
}

QVariantList CloudKeyValueStore::recordsNotKept() const
{
    QVariantList records;
    for (const NoteElement &element : m_replica.unkeptElements()) {
        if (!element.deleted)
            records.append(element.record);
    }
    return records;
}

void CloudKeyValueStore::schedulePush()
{
    if (m_remote && !m_pushSoon.isActive())
        m_pushSoon.start();
}

void CloudKeyValueStore::pushPending()
{
    if (!m_remote || !m_remote->isAvailable())
        return;
    const QList<NoteElement> pending = m_replica.pendingElements();
    if (!pending.isEmpty())
        m_remote->push(pending);
}

void CloudKeyValueStore::pull()
{
    if (m_remote && m_remote->isAvailable())
        m_remote->pull();
}

void CloudKeyValueStore::merge(const QList<NoteElement> &elements)
{
    if (m_replica.mergeRemote(elements))
        announceChange();
    // Kept copies of concurrent edits go out like any edit.
    schedulePush();
}

void CloudKeyValueStore::announceChange()
{
    if (m_announce.isActive())
        return; // folded into the notification already on its way
    int delay = announceQuietMilliseconds;
    if (m_lastAnnounced.isValid())
        delay = std::max<qint64>(delay, announceSpacingMilliseconds - m_lastAnnounced.elapsed());
    m_announce.start(delay);
}
