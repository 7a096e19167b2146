#include "CloudKeyValueStore.h"

#include "platform/Log.h"

namespace {

const QString notesArrayKey = QStringLiteral("notesArray");
// Saves of several notes in one pass go out as one push.
constexpr int pushDelayMilliseconds = 50;
// Changes arriving close together give one notification, at most one a second.
constexpr int announceQuietMilliseconds = 300;
constexpr int announceSpacingMilliseconds = 1000;
constexpr int firstRetryMilliseconds = 500;
constexpr int longestRetryMilliseconds = 4000;

} // namespace

CloudKeyValueStore::CloudKeyValueStore(QString replicaFolder, QString machineId,
                                       std::unique_ptr<Remote> remote, QObject *parent)
    : QObject(parent), m_replica(std::move(replicaFolder), std::move(machineId)),
      m_remote(std::move(remote)), m_retryDelay(firstRetryMilliseconds),
      m_pushFailures({QStringLiteral("note %1 still cannot be written to the cloud remote (%2 "
                                     "failed attempts): %3"),
                      QStringLiteral("note %1 reached the cloud remote again after %2 failed "
                                     "attempts")})
{
    m_running.start();
    m_replica.load();
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CloudKeyValueStore::retry);
    retrySoon(); // a replica that could not be written whole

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
    connect(m_remote.get(), &Remote::pushed, this, &CloudKeyValueStore::taken);
    connect(m_remote.get(), &Remote::pulled, this, &CloudKeyValueStore::merge);
    connect(m_remote.get(), &Remote::holding, this, &CloudKeyValueStore::pushMissing);
    connect(m_remote.get(), &Remote::noteFailed, this, &CloudKeyValueStore::noteFailed);
    connect(m_remote.get(), &Remote::changed, this, [this] {
        pull();
        // A folder that changed or a poll may mean room for what could not be written.
        if (m_retry.isActive()) {
            m_retry.stop();
            retry();
        }
    });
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
    retrySoon();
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
    retrySoon();
    // Kept copies of concurrent edits go out like any edit.
    schedulePush();
}

// The pending list is not the only record of what the remote lacks: a state file lost, a
// server restarted without its data, a folder restored from an old backup.
void CloudKeyValueStore::pushMissing(const QList<NoteElement> &held)
{
    const QList<NoteElement> missing = m_replica.missingFrom(held);
    if (missing.isEmpty())
        return;
    Log::atVerbosity(1, QStringLiteral("the cloud remote %1 lacks %2 notes of this machine, or "
                                       "holds older versions; writing them there")
                            .arg(m_remote->description())
                            .arg(missing.size()));
    m_remote->push(missing);
}

void CloudKeyValueStore::taken(const QList<NoteElement> &elements)
{
    m_replica.markPushed(elements);
    bool settled = false;
    for (const NoteElement &element : elements) {
        if (m_pushFailures.isFailing(element.name))
            m_pushFailures.saved(element.name, false, {}, seconds());
        settled = m_unsynced.remove(element.name) > 0 || settled;
    }
    if (settled)
        emit unsyncedNotesChanged();
    if (m_replica.pendingElements().isEmpty() && !m_replica.hasUnwritten()) {
        m_retry.stop();
        m_retryDelay = firstRetryMilliseconds;
    }
}

void CloudKeyValueStore::noteFailed(const QString &name, const QString &why)
{
    m_pushFailures.saved(name, true,
                         {QStringLiteral("cloud remote %1: %2").arg(m_remote->description(), why)},
                         seconds());
    if (m_unsynced.value(name) != why) {
        m_unsynced.insert(name, why);
        emit unsyncedNotesChanged();
    }
    retrySoon();
}

void CloudKeyValueStore::retrySoon()
{
    const bool failing = m_replica.hasUnwritten() || !m_unsynced.isEmpty();
    if (failing && !m_retry.isActive())
        m_retry.start(m_retryDelay);
}

void CloudKeyValueStore::retry()
{
    m_retryDelay = std::min(2 * m_retryDelay, longestRetryMilliseconds);
    m_replica.writeAgain();
    pushPending();
    // Re-armed by the next failure; the replica's own writes report none.
    if (m_replica.hasUnwritten() && !m_retry.isActive())
        m_retry.start(m_retryDelay);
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
