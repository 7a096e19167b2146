#pragma once

#include "platform/KeyValueStore.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The notes of a cloud store as the application keeps them: one array of records.
namespace NotesArray {

inline const QString key = QStringLiteral("notesArray");

// Saves one note as the application does: the whole array, that note replaced at the end.
inline void save(KeyValueStore &store, const QVariantMap &record)
{
    const QString name = QStringLiteral("name");
    QVariantList notes = store.objectForKey(key).toList();
    notes.removeIf(
        [&](const QVariant &element) { return element.toMap().value(name) == record.value(name); });
    notes.append(record);
    store.setObject(notes, key);
}

} // namespace NotesArray
