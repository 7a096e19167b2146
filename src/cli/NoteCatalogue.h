#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdio>

// --list and --search: the notes of the store in use, read straight from the store without an
// application or a display, and never written.
class NoteCatalogue
{
public:
    struct Note {
        QString name; // the name --show takes
        QVariantMap record;
    };

    // Reads the notes of the store the user chose, in the store's order. Notes that cannot be
    // read are skipped with a line on `errors`.
    static QList<Note> readStoreInUse(std::FILE *errors);
    static QList<Note> readNoteFolder(const QString &folder, std::FILE *errors);
    // The machine's replica of the cloud store, the most recently changed note last.
    static QList<Note> readReplica(const QString &folder);

    // One line per note: name, open or closed, colour, summary (or JSON lines). Exit status 0.
    static int list(const QList<Note> &notes, bool json, std::FILE *out);
    // One line per note whose text holds the term: name, open or closed, colour and the context
    // of the first hit. Exit status 0 with a match, 1 without.
    static int search(const QList<Note> &notes, const QString &term, bool json, std::FILE *out);
};
