/*
 * Makes, lists, prunes and restores folder backups of notes. fromNoteFolder and fromRecords build
 * Note lists of name, property-list bytes and decrypted text. write() builds the backup in a
 * hidden ".<name>.partial" sibling and swaps it in, moving any earlier backup to a ".<name>.old"
 * sibling first. list, hasBackupFor and rotate manage the dated daily folders under m_folder. read
 * and restore parse a backup's notes/ folder back into records and hand each one to a caller's
 * writer.
 */
#include "NoteBackup.h"

#include "import/XdgFolder.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/NoteFolder.h"
#include "store/NoteName.h"
#include "store/NoteText.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace {

// Both pathFor and list use this format, so folders named another way are never listed or rotated.
// It also sorts by name in date order.
const QString dayFormat = QStringLiteral("yyyy-MM-dd");
const QString notesFolder = QStringLiteral("notes");
const QString textFolder = QStringLiteral("text");

// Decrypts with NoteText::passphrase(); the header's Note says nullopt means the text did not
// decrypt.
std::optional<QString> plainText(const QVariantMap &record)
{
    return NoteText::plainTextOf(record, [](const QString &encrypted) {
        return AES256::decryptString(encrypted, NoteText::passphrase());
    });
}

// True only when the file opened, every byte was written and the flush succeeded. WriteOnly
// truncates an existing file. `error` may be null.
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

// Written as README.txt into every backup so the folder explains itself without the app.
const QString readme = QStringLiteral(
    "A backup of Notelark's notes.\n"
    "notes/  each note file as Notelark keeps it (an XML property list; the text is encrypted)\n"
    "text/   the text of each note as plain UTF-8, named after its note file\n"
    "To bring them back: notelark --restore THIS-FOLDER, or Preferences > Restore...\n");

} // namespace

QString NoteBackup::defaultFolder()
{
    return XdgFolder::state() + QStringLiteral("/Notelark2/backups");
}

QString NoteBackup::pathFor(QDate day) const
{
    return m_folder + u'/' + day.toString(dayFormat);
}

QList<NoteBackup::Note> NoteBackup::fromNoteFolder(const QString &noteFolder)
{
    QList<Note> notes;
    for (const NoteFolder::Entry &entry : NoteFolder::entries(noteFolder)) {
        // Hidden files and symbolic links are never backed up.
        if (entry.name.startsWith(u'.') || entry.symLink)
            continue;
        QFile file(noteFolder + u'/' + entry.name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The bytes are kept exactly as read. Parsing them only checks that they are a note and
        // gets the text.
        Note note{entry.name, file.readAll(), std::nullopt};
        const auto record = PropertyList::dictionaryFromXml(note.file);
        if (!record)
            continue;
        note.text = plainText(*record);
        notes.append(std::move(note));
    }
    return notes;
}

QList<NoteBackup::Note> NoteBackup::fromRecords(const QList<QVariantMap> &records)
{
    QList<Note> notes;
    for (const QVariantMap &record : records) {
        const auto name = PlistValue::stringValue(record.value(StickiePlistKey::name));
        // The name becomes a file name inside notes/ in write(), so a record with no string name,
        // or one NoteName rejects, is dropped.
        if (!name || !NoteName::isSafe(*name))
            continue;
        notes.append({*name, PropertyList::toXml(record), plainText(record)});
    }
    return notes;
}

bool NoteBackup::write(const QString &destination, const QList<Note> &notes, QString *error)
{
    const QFileInfo target(destination);
    // Only a backup is ever replaced: any other file or folder of that name is the user's.
    if (target.exists() && !QFileInfo(destination + u'/' + notesFolder).isDir()) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a backup").arg(destination);
        return false;
    }
    const QString parent = target.absolutePath();
    // Example: destination ".../backups/D" builds in ".../backups/.D.partial", beside the target,
    // so the final rename stays in one folder.
    const QString partial =
        parent + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial");
    QDir(partial).removeRecursively(); // a backup a killed process left half written
    if (!QDir().mkpath(partial + u'/' + notesFolder) ||
        !QDir().mkpath(partial + u'/' + textFolder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(partial);
        return false;
    }
    // Once any write fails, the loop stops and `error` keeps that first failure.
    bool written = writeBytes(partial + QStringLiteral("/README.txt"), readme.toUtf8(), error);
    for (const Note &note : notes) {
        if (!written)
            break;
        // A note whose text did not decrypt still gets its notes/ file, but no text/ file.
        written = writeBytes(partial + u'/' + notesFolder + u'/' + note.name, note.file, error) &&
                  (!note.text || writeBytes(partial + u'/' + textFolder + u'/' + note.name +
                                                QStringLiteral(".txt"),
                                            note.text->toUtf8(), error));
    }
    const QString aside =
        parent + QStringLiteral("/.") + target.fileName() + QStringLiteral(".old");
    QDir(aside).removeRecursively();
    // The old backup is moved aside before the new one takes its name; if that move fails, the old
    // one stays where it was.
    if (written && target.exists() && !QDir().rename(destination, aside)) {
        written = false;
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(destination);
    }
    if (written && !QDir().rename(partial, destination)) {
        // Puts the old backup back. When there was none, this rename simply fails.
        QDir().rename(aside, destination);
        written = false;
        if (error)
            *error = QStringLiteral("cannot rename %1 to %2").arg(partial, destination);
    }
    if (!written)
        QDir(partial).removeRecursively();
    // Runs on success as well, so the replaced backup is discarded only once the new one is in
    // place.
    QDir(aside).removeRecursively();
    return written;
}

QList<NoteBackup::Entry> NoteBackup::list() const
{
    QList<Entry> entries;
    const QDir directory(m_folder);
    for (const QString &name :
         directory.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QDate day = QDate::fromString(name, dayFormat);
        if (!day.isValid())
            continue;
        // The count is the number of files in the backup's notes/ folder.
        const int count =
            int(QDir(directory.filePath(name) + u'/' + notesFolder).entryList(QDir::Files).size());
        entries.append({directory.filePath(name), day, count});
    }
    return entries;
}

bool NoteBackup::hasBackupFor(QDate day) const
{
    return QFileInfo(pathFor(day)).isDir();
}

void NoteBackup::rotate(QDate today) const
{
    std::set<QDate> kept;
    const QList<Entry> entries = list();
    for (const Entry &entry : entries) {
        // Keeps the seven days ending with today. Example: for today T, T-6 through T are kept and
        // T-7 is not.
        if (entry.day > today.addDays(-7))
            kept.insert(entry.day);
    }
    // Calendar weeks, Monday first, so the backup kept for a week stays kept as days pass.
    for (int week = 0; week < 4; ++week) {
        const QDate day = today.addDays(-7 * week);
        // dayOfWeek is 1 for Monday, so a Wednesday (3) gives the Wednesday minus 2 days. Weeks 0
        // to 3 are this week and the three before it.
        const QDate monday = day.addDays(1 - day.dayOfWeek());
        for (const Entry &entry : entries) { // newest first: the first in the week is kept
            if (entry.day >= monday && entry.day <= monday.addDays(6)) {
                kept.insert(entry.day);
                break;
            }
        }
    }
    for (const Entry &entry : entries) {
        // Anything not kept is removed, folder and all, including backups that are not dated
        // within the last four weeks.
        if (!kept.count(entry.day))
            QDir(entry.path).removeRecursively();
    }
}

std::optional<QList<QVariantMap>> NoteBackup::read(const QString &path, QStringList &skipped)
{
    // Only a backup's own notes/ folder: any other folder's files are not taken for notes.
    QString folder = QDir::cleanPath(path);
    if (QFileInfo(folder).fileName() != notesFolder)
        folder += u'/' + notesFolder;
    // A text/ sibling must exist too, so a stray notes/ folder alone is not taken for a backup.
    if (!QFileInfo(folder).isDir() ||
        !QFileInfo(folder + QStringLiteral("/../") + textFolder).isDir())
        return std::nullopt;
    QList<QVariantMap> records;
    for (const NoteFolder::Entry &entry : NoteFolder::entries(folder)) {
        // Hidden files are passed over silently; only a visible file that does not parse is
        // reported.
        if (entry.name.startsWith(u'.'))
            continue;
        auto record = PropertyList::dictionaryWithContentsOfFile(folder + u'/' + entry.name);
        if (!record) {
            skipped.append(folder + u'/' + entry.name + QStringLiteral(": not a note file"));
            continue;
        }
        // A record with no string name takes its file's name, so the writer always has a name to
        // use or replace.
        if (!PlistValue::stringValue(record->value(StickiePlistKey::name)))
            record->insert(StickiePlistKey::name, entry.name);
        records.append(std::move(*record));
    }
    return records;
}

// Skipped covers both files that read() could not parse and records the writer refused. Each is
// logged and only counted in the summary.
std::optional<QString> NoteBackup::restore(const QString &path,
                                           const std::function<bool(const QVariantMap &)> &write)
{
    QStringList skipped;
    const auto records = read(path, skipped);
    if (!records)
        return std::nullopt;
    int restored = 0;
    for (const QVariantMap &record : *records) {
        if (write(record))
            ++restored;
        else
            skipped.append(
                PlistValue::stringValue(record.value(StickiePlistKey::name)).value_or(QString()) +
                QStringLiteral(": the store did not take it"));
    }
    for (const QString &reason : skipped)
        Log::line(QStringLiteral("restore from %1: skipped %2").arg(path, reason));
    // Example: "3 notes restored from /x/D, 1 skipped (see the log)"; one note reads "1 note".
    QString line = QStringLiteral("%1 restored from %2")
                       .arg(restored == 1 ? QStringLiteral("1 note")
                                          : QStringLiteral("%1 notes").arg(restored),
                            path);
    if (!skipped.isEmpty())
        line += QStringLiteral(", %1 skipped (see the log)").arg(skipped.size());
    return line;
}
