#pragma once

#include "platform/KeyValueStore.h"

#include <QVariantList>
#include <QVariantMap>

// The cloud key-value store as the application sees it, held in memory; a refusing store takes
// nothing it is given.
class MemoryKeyValueStore : public KeyValueStore
{
public:
    QVariant objectForKey(const QString &key) const override { return values.value(key); }
    void setObject(const QVariant &value, const QString &key) override
    {
        if (refusing)
            return;
        values.insert(key, value);
        ++writes;
    }
    bool synchronize() override { return true; }

    QVariantList notes() const { return values.value(QStringLiteral("notesArray")).toList(); }

    QVariantMap values;
    // The values it took.
    int writes = 0;
    bool refusing = false;
};
