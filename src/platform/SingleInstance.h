#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One running instance per user and note folder: the first holds a lock file and listens on a
// local socket; a later one finds the lock taken, tells the first over the socket and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `key` identifies the instance (the config folder); the lock file lives in `lockFolder`.
    SingleInstance(const QString &key, const QString &lockFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // true: this process is the primary instance and now listens for later launches.
    bool claim();
    // After a failed claim: why the lock file could not be written when no other instance holds
    // it (a full or read-only disk, no permission); empty when another instance holds it.
    QString lockFailure() const { return m_lockFailure; }
    // For a later launch: asks the primary to open a new note; true when it answered.
    bool notifyPrimary(int timeoutMilliseconds = 3000) const;
    QString serverName() const { return m_serverName; }

signals:
    void anotherLaunchRequested();

private:
    QString whyTheLockCannotBeWritten() const;

    QString m_serverName;
    QString m_lockFolder;
    QString m_lockFailure;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
