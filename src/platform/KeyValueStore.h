#pragma once

#include <QString>
#include <QVariant>

// The cloud key-value store as the notes see it.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;
    virtual QVariant objectForKey(const QString &key) const = 0;
    virtual void setObject(const QVariant &value, const QString &key) = 0;
    virtual bool synchronize() = 0;
    // Only as the application ends: waits at most `msecs` for what is pending to leave the
    // machine; true when it did.
    virtual bool flush(int msecs) { return msecs >= 0; }
    // The records that neither this machine's copy on disk nor the remote holds: what ending
    // the process now would lose.
    virtual QVariantList recordsNotKept() const { return {}; }
};
