/*
 * Carries out --import, --backup and --restore directly on the note files, without going through a
 * running instance. Writes go through NoteFolderWriter, which stores each record in the note
 * folder under its own name when that name is usable and free, and otherwise under a newly made
 * one. noteFolderForWriting refuses when the cloud store is chosen in the user defaults or the
 * folder cannot be had, while the backup reads whichever store is in use. Each command returns the
 * process exit status.
 */
#include "ImportCommand.h"

#include "cli/NoteCatalogue.h"
#include "import/ImportRecord.h"
#include "import/NoteBackup.h"
#include "import/NoteImport.h"
#include "note/ColourPalette.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "store/NoteFolder.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

void printLines(std::FILE *out, const QStringList &lines)
{
    for (const QString &line : lines)
        std::fprintf(out, "%s\n", qUtf8Printable(line));
}

bool cloudStorageChosen()
{
    const UserDefaults defaults(UserDefaults::defaultFilePath());
    // The defaults file is read afresh on every call; any other store value counts as the local
    // note folder.
    return defaults.integerForKey(DefaultsKey::storeOption) == NoteStore::iCloud;
}

// Writes records into the note folder under names no file there has.
class NoteFolderWriter
{
public:
    explicit NoteFolderWriter(QString folder) : m_folder(std::move(folder)) {}

    QString freshName()
    {
        QString name;
        // The serial advances on every attempt, and the loop runs until the folder has no entry of
        // that name.
        do
            name = NoteName::make(QDateTime::currentDateTime(), m_serial++);
        while (NoteFolder::entryExists(m_folder + u'/' + name));
        return name;
    }

    bool write(QVariantMap record)
    {
        const auto name = PlistValue::stringValue(record.value(StickiePlistKey::name));
        // A record keeps its own name only if it is a string NoteName accepts and no entry has it
        // yet; otherwise it gets a fresh name rather than replacing the existing entry.
        if (!name || !NoteName::isSafe(*name) || NoteFolder::entryExists(m_folder + u'/' + *name))
            record.insert(StickiePlistKey::name, freshName());
        return PropertyList::writeToFile(
            record, m_folder + u'/' + record.value(StickiePlistKey::name).toString());
    }

private:
    QString m_folder;
    qint32 m_serial = 0;
};

// The note folder, or a message and null when the notes live elsewhere or it cannot be had.
QString noteFolderForWriting(std::FILE *errors)
{
    if (cloudStorageChosen()) {
        std::fputs("notelark: cloud storage is chosen: start Notelark, then run the command "
                   "again\n",
                   errors);
        return {};
    }
    const QString folder = NoteFolder::path();
    if (folder.isNull())
        std::fprintf(errors, "notelark: the note folder %s cannot be had\n",
                     qUtf8Printable(NoteFolder::location()));
    return folder;
}

} // namespace

int ImportCommand::listSources(std::FILE *out)
{
    const QStringList lines = NoteImport::sourcesFound();
    printLines(out, lines.isEmpty() ? QStringList{QStringLiteral("No other app's notes were found")}
                                    : lines);
    return 0;
}

int ImportCommand::importIntoStore(const QString &source, std::FILE *out, std::FILE *errors)
{
    const QString folder = noteFolderForWriting(errors);
    // A null folder has already been explained on errors, so only the status is left to give.
    if (folder.isNull())
        return 1;
    NoteFolderWriter writer(folder);
    const auto lines = NoteImport::importFrom(source, [&writer](const ImportedNote &note) {
        // No display to ask: the notes keep their size and open where new notes open.
        return writer.write(ImportRecord::build(note, writer.freshName(), std::nullopt,
                                                &ColourPalette::nearestColourName));
    });
    // No line list means the source matched no app name, so the status is 2, as for a wrong
    // command line.
    if (!lines) {
        std::fprintf(errors, "notelark: no app is called '%s' (see notelark --help)\n",
                     qUtf8Printable(source));
        return 2;
    }
    printLines(out, *lines);
    return 0;
}

int ImportCommand::restoreIntoStore(const QString &path, std::FILE *out, std::FILE *errors)
{
    const QString folder = noteFolderForWriting(errors);
    if (folder.isNull())
        return 1;
    NoteFolderWriter writer(folder);
    // The path is made absolute before NoteBackup sees it; a null result means the folder held no
    // backup.
    const auto line =
        NoteBackup::restore(QFileInfo(path).absoluteFilePath(),
                            [&writer](const QVariantMap &record) { return writer.write(record); });
    if (!line) {
        std::fprintf(errors, "notelark: %s holds no backup\n", qUtf8Printable(path));
        return 1;
    }
    printLines(out, {*line});
    return 0;
}

int ImportCommand::backUp(const QString &file, std::FILE *out, std::FILE *errors)
{
    QList<NoteBackup::Note> notes;
    // With cloud storage the records come from the catalogue's reading of the store in use;
    // otherwise straight from the note folder's files.
    if (cloudStorageChosen()) {
        QList<QVariantMap> records;
        for (const NoteCatalogue::Note &note : NoteCatalogue::readStoreInUse(errors))
            records.append(note.record);
        notes = NoteBackup::fromRecords(records);
    } else {
        notes = NoteBackup::fromNoteFolder(NoteFolder::location());
    }
    const NoteBackup daily(NoteBackup::defaultFolder());
    const QDate today = QDate::currentDate();
    const QString destination =
        file.isNull() ? daily.pathFor(today) : QFileInfo(file).absoluteFilePath();
    QString error;
    if (!NoteBackup::write(destination, notes, &error)) {
        std::fprintf(errors, "notelark: the backup could not be written: %s\n",
                     qUtf8Printable(error));
        return 1;
    }
    // Rotation runs only after today's daily backup was written, never for a backup to a named
    // folder.
    if (file.isNull())
        daily.rotate(today);
    std::fprintf(out, "%lld notes backed up to %s\n", static_cast<long long>(notes.size()),
                 qUtf8Printable(destination));
    return 0;
}
