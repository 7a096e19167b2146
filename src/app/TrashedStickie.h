#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// A note moved to the desktop's Trash, with what it takes to put it back where it was.
struct TrashedStickie {
    QString name;
    // NoteStore::local or NoteStore::iCloud: the store it goes back to.
    qint64 store = 0;
    // Its note file's bytes (local storage) or its element of the cloud array.
    QByteArray fileBytes;
    QVariantMap plist;
    // The note file in the Trash, which a file manager can put back into the note folder.
    QString pathInTrash;
};
