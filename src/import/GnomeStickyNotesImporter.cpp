/*
 * Turns the JSON files of GNOME Sticky Notes into ImportedNote values. The default constructor
 * lists two folders to search: the XDG data folder and the sandboxed app's data path. scan() walks
 * each folder recursively for *.json files, reads them through JsonFile, and uses notesOf to
 * accept the three layouts a file may have. `found` becomes true as soon as any JSON file exists,
 * even if it cannot be read. An unreadable file, or an entry whose "content" is not a string, goes
 * to `skipped` with its path and reason instead of failing the scan.
 */
#include "GnomeStickyNotesImporter.h"

#include "import/JsonFile.h"
#include "import/NoteColourName.h"
#include "import/XdgFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// A top-level array is used as it is, and an object whose "notes" is an array yields that array.
// Any other object counts as one note, wrapped in a one-element array. An empty document gives an
// empty object here, so it becomes one entry with no content and is skipped.
QJsonArray notesOf(const QJsonDocument &document)
{
    if (document.isArray())
        return document.array();
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("notes")).isArray())
        return root.value(QLatin1String("notes")).toArray();
    return QJsonArray{root};
}

} // namespace

GnomeStickyNotesImporter::GnomeStickyNotesImporter()
    : m_folders{XdgFolder::data() + QStringLiteral("/com.vixalien.sticky"),
                QDir::homePath() +
                    QStringLiteral("/.var/app/com.vixalien.sticky/data/com.vixalien.sticky")}
{}

ImportScan GnomeStickyNotesImporter::scan() const
{
    ImportScan scan;
    for (const QString &folder : m_folders) {
        QDirIterator files(folder, {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            scan.found = true;
            QString reason;
            const auto document = JsonFile::read(path, reason);
            if (!document) {
                scan.skipped.append(path + QStringLiteral(": ") + reason);
                continue;
            }
            // Counts from 1 and includes skipped entries, so "note 3" in a message is the third
            // entry in the file.
            int index = 0;
            for (const QJsonValue &value : notesOf(*document)) {
                ++index;
                const QJsonObject entry = value.toObject();
                if (!entry.value(QLatin1String("content")).isString()) {
                    scan.skipped.append(
                        QStringLiteral("%1: note %2 has no content").arg(path).arg(index));
                    continue;
                }
                ImportedNote note;
                note.id = entry.value(QLatin1String("uuid")).toString();
                // Without a "uuid", the path relative to the scanned folder becomes the id, for
                // example "sub/note.json", so it stays stable as long as the file keeps its place.
                if (note.id.isEmpty())
                    note.id = QDir(folder).relativeFilePath(path);
                note.text = entry.value(QLatin1String("content")).toString();
                note.colourName =
                    NoteColourName::forName(entry.value(QLatin1String("color")).toString());
                // A missing or non-boolean "open" counts as open.
                note.open = entry.value(QLatin1String("open")).toBool(true);
                note.size = JsonFile::sizeOf(entry);
                scan.notes.append(std::move(note));
            }
        }
    }
    return scan;
}
