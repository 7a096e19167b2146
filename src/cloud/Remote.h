#pragma once

#include "NoteElement.h"

#include <QList>
#include <QObject>
#include <QString>

// Where a machine's notes meet the other machines' notes: a synced folder, a server.
//
// Contract for every remote kind:
// - It lives on the main thread and every call returns at once; connecting, reading and writing
//   happen later on the Qt event loop (or on a worker whose results come back to it). A dead or
//   slow remote must never block the caller.
// - Signals are emitted on the main thread and never from inside a call to start(), push() or
//   pull(), so the store can call the remote from its slots without re-entering itself.
// - push(): each element reaches the remote whole or not at all. The remote keeps the newest
//   element this machine pushed for each name and never removes or replaces what another machine
//   wrote (only a value no version can read, which it keeps aside first); it does not merge,
//   which is the store's work. pushed() names the elements that are stored. On failure it emits
//   failed() or noteFailed() (and availabilityChanged(false) when the remote is gone);
//   the store keeps the element pending and pushes it again once the remote is available, so a
//   remote may drop its own queue while unavailable.
// - pull(): pulled() answers with elements the remote holds, other machines' and this machine's
//   alike; giving more than what changed is only slower, since merging is idempotent. After a
//   whole read (the first, the first after each reconnect, and one made because the remote
//   looks to have lost what it held) holding() follows with everything readable it holds, so the
//   store pushes what the remote lacks or holds an older version of.
// - A write of one note that fails is told by noteFailed() and kept for the store's next push.
// - changed() tells that something new from another machine may be waiting; the store then
//   pulls. Remotes that cannot tell poll and emit it when they see a change.
// - flush() is the one blocking call, used only as the application terminates.
class Remote : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Remote() override = default;

    // Begins connecting or watching; availabilityChanged() reports the outcome.
    virtual void start() = 0;
    virtual void push(const QList<NoteElement> &elements) = 0;
    virtual void pull() = 0;
    // Writes what push() was given and not yet stored, waiting at most `msecs`; true when
    // nothing is left unwritten.
    virtual bool flush(int msecs) = 0;
    virtual bool isAvailable() const = 0;
    // Where the remote is, for log lines; never a password.
    virtual QString description() const = 0;

signals:
    void availabilityChanged(bool available);
    void pushed(const QList<NoteElement> &elements);
    void pulled(const QList<NoteElement> &elements);
    void holding(const QList<NoteElement> &elements);
    // One note did not reach the remote, and why; told at every attempt.
    void noteFailed(const QString &name, const QString &why);
    void changed();
    void failed(const QString &message);
    // The remote will not be used as the account stands (a passphrase that does not open it):
    // said once, for the user to act on; notes stay on this machine meanwhile.
    void accessRefused(const QString &message);
    // What this machine stored on the remote can no longer be read there (sealed under a
    // passphrase the account no longer has): the store pushes every element it holds again.
    void resendRequested();

protected:
    bool isRefused() const { return m_refused; }
    // The account as it stands cannot use this remote: logged once per refusal, and told to the
    // user once per remote however often it comes back (a folder or server that comes and goes
    // must not raise the alert each time).
    void refuseAccess(const QString &message)
    {
        if (m_refused)
            return;
        m_refused = true;
        emit failed(message);
        if (!m_toldUser)
            emit accessRefused(message);
        m_toldUser = true;
    }
    void clearRefusal() { m_refused = false; }

private:
    bool m_refused = false;
    bool m_toldUser = false;
};
