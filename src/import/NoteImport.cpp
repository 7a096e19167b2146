/*
 * Imports other apps' notes into the store, once per note. run() scans one source and logs its
 * skipped entries. It drops empty notes and those the ledger already holds, hands the rest to the
 * writer, records each accepted one, and saves the ledger once at the end. importFrom picks one
 * source or all of them and loads the ledger from its default path. sourcesFound and countLine
 * describe what the sources hold without importing anything.
 */
#include "NoteImport.h"

#include "import/ImportSources.h"
#include "platform/Log.h"

namespace {

// Example: 1 gives "1 note", 0 gives "0 notes", 12 gives "12 notes".
QString notes(int count)
{
    return count == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(count);
}

} // namespace

NoteImport::Result NoteImport::run(const NoteImporter &importer, const Writer &write)
{
    Result result;
    result.source = importer.displayName();
    const ImportScan scan = importer.scan();
    for (const QString &reason : scan.skipped)
        Log::line(QStringLiteral("import from %1: skipped %2").arg(result.source, reason));
    result.skipped = int(scan.skipped.size());
    for (const ImportedNote &note : scan.notes) {
        // An empty pad (Xpad makes one on its first start) brings nothing over.
        if (note.text.trimmed().isEmpty())
            continue;
        // The ledger is asked about key, id and text hash together, so a note whose text has
        // changed is not matched by its earlier entry.
        const QString hash = ImportLedger::hashOf(note.text);
        if (m_ledger.contains(importer.key(), note.id, hash)) {
            ++result.alreadyImported;
            continue;
        }
        if (!write(note)) {
            Log::line(QStringLiteral("import from %1: skipped note %2: the store did not take it")
                          .arg(result.source, note.id));
            ++result.skipped;
            continue;
        }
        // Remembered only after the store took it, so a refused note is tried again on the next
        // import.
        m_ledger.remember(importer.key(), note.id, hash);
        ++result.imported;
    }
    QString error;
    // The ledger is saved only when something new came in. A failed save is only logged; the
    // result still counts the notes as imported.
    if (result.imported > 0 && !m_ledger.save(&error))
        Log::line(QStringLiteral("cannot remember what was imported (%1): importing again will "
                                 "bring the same notes again")
                      .arg(error));
    return result;
}

QString NoteImport::summary(const Result &result)
{
    QString line = QStringLiteral("%1: %2 imported").arg(result.source, notes(result.imported));
    if (result.alreadyImported > 0)
        line += QStringLiteral(", %1 already imported").arg(result.alreadyImported);
    if (result.skipped > 0)
        line += QStringLiteral(", %1 skipped (see the log)").arg(result.skipped);
    return line;
}

QString NoteImport::countLine(const QString &source, const ImportScan &scan)
{
    QString line = source + QStringLiteral(": ") + notes(int(scan.notes.size()));
    if (!scan.skipped.isEmpty())
        line += QStringLiteral(" (%1 unreadable)").arg(scan.skipped.size());
    return line;
}

std::optional<QStringList> NoteImport::importFrom(const QString &key, const Writer &write)
{
    std::vector<std::unique_ptr<NoteImporter>> sources;
    if (key == QLatin1String("all")) {
        sources = ImportSources::all();
    } else if (auto source = ImportSources::named(key)) {
        sources.push_back(std::move(source));
    } else {
        return std::nullopt;
    }
    ImportLedger ledger(ImportLedger::defaultPath());
    ledger.load();
    NoteImport import(ledger);
    QStringList lines;
    for (const auto &source : sources) {
        const Result result = import.run(*source, write);
        // With "all", a source that imported, matched and skipped nothing gets no line. A named
        // source always gets its line. Empty notes count in none of these, so a source holding
        // only empty pads is silent under "all".
        if (key != QLatin1String("all") ||
            result.imported + result.alreadyImported + result.skipped > 0)
            lines.append(summary(result));
    }
    if (lines.isEmpty())
        lines.append(QStringLiteral("No other app's notes were found"));
    return lines;
}

QStringList NoteImport::sourcesFound()
{
    QStringList lines;
    for (const auto &source : ImportSources::all()) {
        // Each source does a full scan, reading every one of its files, just to count them.
        const ImportScan scan = source->scan();
        if (scan.found)
            lines.append(countLine(source->displayName(), scan));
    }
    return lines;
}
