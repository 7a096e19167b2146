#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class Remote;
class SyncedCloudAccount;

// How the account's last exchange with its folder or server went, in words for the account
// form: the time of the last successful push or pull, or the last failure and why.
class SyncStatusWatch : public QObject
{
    Q_OBJECT
public:
    explicit SyncStatusWatch(SyncedCloudAccount &account, QObject *parent = nullptr);

    // Empty while nothing has been exchanged since the account was opened; below it, a note
    // that could not be synced and why.
    QString status() const;

signals:
    void statusChanged();

private:
    void followStore();
    void succeeded();
    void failed(const QString &message);
    QString lastExchange() const;
    QString unsyncedNotes() const;

    SyncedCloudAccount &m_account;
    QPointer<Remote> m_remote;
    QDateTime m_lastSuccess;
    QDateTime m_lastFailure;
    QString m_failure;
};
