#include "SyncStatusWatch.h"

#include "cloud/CloudKeyValueStore.h"
#include "cloud/Remote.h"
#include "cloud/SyncedCloudAccount.h"

SyncStatusWatch::SyncStatusWatch(SyncedCloudAccount &account, QObject *parent)
    : QObject(parent), m_account(account)
{
    // A new account opens a new store with a new remote.
    connect(&account, &CloudAccount::ubiquityIdentityDidChange, this, [this] {
        m_lastSuccess = QDateTime();
        m_lastFailure = QDateTime();
        m_failure.clear();
        followStore();
        emit statusChanged();
    });
    followStore();
}

void SyncStatusWatch::followStore()
{
    if (m_remote)
        disconnect(m_remote, nullptr, this, nullptr);
    CloudKeyValueStore *store = m_account.store();
    m_remote = store ? store->remote() : nullptr;
    if (!m_remote)
        return;
    connect(m_remote, &Remote::pushed, this, &SyncStatusWatch::succeeded);
    connect(m_remote, &Remote::pulled, this, &SyncStatusWatch::succeeded);
    connect(m_remote, &Remote::failed, this, &SyncStatusWatch::failed);
    connect(store, &CloudKeyValueStore::unsyncedNotesChanged, this,
            &SyncStatusWatch::statusChanged);
}

void SyncStatusWatch::succeeded()
{
    m_lastSuccess = QDateTime::currentDateTime();
    emit statusChanged();
}

void SyncStatusWatch::failed(const QString &message)
{
    m_lastFailure = QDateTime::currentDateTime();
    m_failure = message;
    emit statusChanged();
}

QString SyncStatusWatch::status() const
{
    const QString last = lastExchange();
    const QString unsynced = unsyncedNotes();
    if (unsynced.isEmpty() || last.isEmpty())
        return last + unsynced;
    return last + u'\n' + unsynced;
}

// A note that keeps failing is told until it goes, whatever else succeeds meanwhile.
QString SyncStatusWatch::unsyncedNotes() const
{
    const CloudKeyValueStore *store = m_account.store();
    if (!store || !m_remote || store->unsyncedNotes().isEmpty())
        return QString();
    const auto &notes = store->unsyncedNotes();
    const QString first =
        tr("Note %1 could not be synced: %2").arg(notes.firstKey(), notes.first());
    if (notes.size() == 1)
        return first;
    return tr("%1 (and %n other notes)", nullptr, int(notes.size() - 1)).arg(first);
}

QString SyncStatusWatch::lastExchange() const
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    if (m_lastFailure.isValid() && (!m_lastSuccess.isValid() || m_lastFailure > m_lastSuccess))
        return tr("Last sync failed at %1: %2").arg(m_lastFailure.toString(format), m_failure);
    if (m_lastSuccess.isValid())
        return tr("Last synced at %1").arg(m_lastSuccess.toString(format));
    return QString();
}
