#pragma once

#include "import/ImportLedger.h"
#include "import/NoteImporter.h"

#include <QStringList>

#include <functional>
#include <optional>

// Brings one source's notes into the store, each once: what the ledger knows is passed over,
// what cannot be read is skipped with a log line, the rest goes to the writer.
class NoteImport
{
public:
    struct Result {
        QString source; // the app's name
        int imported = 0;
        int alreadyImported = 0;
        int skipped = 0;
    };
    // Hands one new note to the store; false when the store did not take it.
    using Writer = std::function<bool(const ImportedNote &note)>;

    explicit NoteImport(ImportLedger &ledger) : m_ledger(ledger) {}

    Result run(const NoteImporter &importer, const Writer &write);

    // Imports the source named `key`, or with "all" every source that has notes here, each
    // note once (the ledger in our state folder remembers). One summary line per source;
    // nullopt for a key no source has.
    static std::optional<QStringList> importFrom(const QString &key, const Writer &write);
    // "Xpad: 12 notes" for every source with notes here; empty when none has.
    static QStringList sourcesFound();

    // "Xpad: 12 notes imported, 3 already imported, 1 skipped"
    static QString summary(const Result &result);
    // "Xpad: 12 notes" (what the source holds, for the lists that offer an import)
    static QString countLine(const QString &source, const ImportScan &scan);

private:
    ImportLedger &m_ledger;
};
