#pragma once

#include "ElementEnvelope.h"
#include "RedisConnection.h"
#include "Remote.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>

// A Redis server the user runs, shared by the account's machines. The account's keys share one
// prefix, notelark:{user}:, whose braces keep them on one Redis Cluster node:
//   notes    a hash from each note's slot to its element (see ElementEnvelope)
//   lock     the passphrase lock, present exactly when the account is encrypted
//   changes  a pub/sub channel: "<machine id>\n<slot>" after every write
//   unreadable:<digest>  a value no machine could read, kept aside when a note replaced it
// A write replaces a slot only if it still holds what this machine saw there (a Lua script
// compares digests on the server), so two machines never overwrite each other: the loser sees
// the newer element, the store merges, and the merge is pushed.
class RedisRemote : public Remote
{
    Q_OBJECT
public:
    RedisRemote(const RedisUrl &url, QString passphrase, QString machineId,
                QObject *parent = nullptr);
    ~RedisRemote() override;

    void setTiming(const RedisConnection::Timing &timing);

    void start() override;
    void push(const QList<NoteElement> &elements) override;
    void pull() override;
    bool flush(int msecs) override;
    bool isAvailable() const override { return m_available; }
    QString description() const override { return m_url.redacted(); }

    QByteArray keyPrefix() const { return m_prefix; }

signals:
    // Nothing queued and nothing on its way.
    void idle();

private:
    void connectionReady();
    void connectionLost(const QString &why);
    void openLock();
    void useLock(const QByteArray &lock);
    void refuse(const QString &message);
    void setAvailable(bool available);
    void sendQueued();
    void write(const NoteElement &element, const QByteArray &expectedDigest, int attempt);
    void written(const NoteElement &element, const QByteArray &value,
                 const std::optional<RedisReply> &reply, int attempt);
    void writeAgain(const NoteElement &element, const QByteArray &expectedDigest, int attempt);
    void replaceUnreadable(const NoteElement &element, const QByteArray &slot,
                           const QByteArray &current, int attempt);
    void settle(const QString &name);
    void readPulled(const QList<QByteArray> &slotNames, const QList<RedisReply> &values,
                    bool whole);
    void probe();
    void noticeLoss();
    void saw(const QByteArray &slot, const QByteArray &value);
    void heard(const QByteArray &message);
    std::optional<NoteElement> unwrap(const QByteArray &slot, const QByteArray &bytes);
    QByteArray key(const char *suffix) const { return m_prefix + suffix; }

    RedisUrl m_url;
    QString m_passphrase;
    QString m_machineId;
    QByteArray m_prefix;
    RedisConnection m_commands;
    RedisConnection m_listener;
    std::optional<ElementEnvelope> m_envelope;
    QByteArray m_unlockedLock;
    bool m_available = false;
    bool m_everAvailable = false;
    bool m_reportedOutage = false;
    bool m_fullPullNeeded = true;
    bool m_pulling = false;
    bool m_reportedJunk = false;
    QMap<QString, NoteElement> m_queue;
    QSet<QString> m_inFlight;
    // What this machine last saw in each slot, as the digest the server's script compares.
    QHash<QByteArray, QByteArray> m_digests;
    QSet<QByteArray> m_changedSlots;
    QSet<QByteArray> m_reportedBad;
    QTimer m_probe;
    QByteArray m_probeSlot;
    qsizetype m_probeSize = 0;
    bool m_probing = false;
    bool m_lossNoticed = false;
};
