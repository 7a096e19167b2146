#pragma once

#include "Remote.h"
#include "Replica.h"
#include "platform/KeyValueStore.h"
#include "platform/SaveFailureLog.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <memory>

// The key-value store of one account: "notesArray" lives in the replica, which answers at once
// and offline, and travels note by note through the remote in the background. Other keys are
// kept for the run only.
class CloudKeyValueStore : public QObject, public KeyValueStore
{
    Q_OBJECT
public:
    // Without a remote the store works on its replica alone.
    CloudKeyValueStore(QString replicaFolder, QString machineId, std::unique_ptr<Remote> remote,
                       QObject *parent = nullptr);
    ~CloudKeyValueStore() override;

    QVariant objectForKey(const QString &key) const override;
    void setObject(const QVariant &value, const QString &key) override;
    // Pushes what is pending and pulls; returns at once, the work happens on the event loop.
    // What the store holds now counts as what the application shows: an edit saved later that
    // did not see a version arriving meanwhile is a concurrent edit of it.
    bool synchronize() override;
    // Waits at most `msecs` for what is pending to reach the remote; true when it did.
    bool flush(int msecs) override;
    QVariantList recordsNotKept() const override;

    Replica &replica() { return m_replica; }
    Remote *remote() const { return m_remote.get(); }
    // The notes whose last write to the remote failed, with why.
    const QMap<QString, QString> &unsyncedNotes() const { return m_unsynced; }

signals:
    // Something another machine wrote arrived. Bursts within a moment come as one.
    void changedExternally();
    // The remote's refusal of the account, for the user.
    void accessRefused(const QString &message);
    void unsyncedNotesChanged();

private:
    void schedulePush();
    void pushPending();
    void pull();
    void merge(const QList<NoteElement> &elements);
    void pushMissing(const QList<NoteElement> &held);
    void taken(const QList<NoteElement> &elements);
    void noteFailed(const QString &name, const QString &why);
    void retrySoon();
    void retry();
    void announceChange();
    double seconds() const { return double(m_running.elapsed()) / 1000.0; }

    Replica m_replica;
    std::unique_ptr<Remote> m_remote;
    QVariantMap m_otherKeys;
    QTimer m_pushSoon;
    QTimer m_announce;
    QElapsedTimer m_lastAnnounced;
    // Failed writes are tried again sooner at first, then every few seconds.
    QTimer m_retry;
    int m_retryDelay = 0;
    SaveFailureLog m_pushFailures;
    QMap<QString, QString> m_unsynced;
    QElapsedTimer m_running;
};
