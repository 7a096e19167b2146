#pragma once

#include "import/ImportedNote.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one source holds: its notes, and why each file or entry that could not be read was
// skipped ("<path>: <reason>").
struct ImportScan {
    QList<ImportedNote> notes;
    QStringList skipped;
    // Whether any of the source's files exist at all.
    bool found = false;
};

// Reads the notes of one other app from its own files, never writing to them.
class NoteImporter
{
public:
    virtual ~NoteImporter() = default;
    // The word the command line takes ("xpad").
    virtual QString key() const = 0;
    // The app's name as users know it ("Xpad").
    virtual QString displayName() const = 0;
    virtual ImportScan scan() const = 0;
};
