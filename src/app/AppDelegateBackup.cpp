/*
 * Writes at most one backup a day of the notes in the store in use, away from the interface
 * thread. backUpIfDue gives up when a backup is running, the day was already handled, or the notes
 * come from neither the local nor the cloud store. Cloud records are taken on the calling thread,
 * while the local note folder is read by the worker. The worker builds the notes, writes them to
 * the dated path and rotates backups only after a successful write. The result goes back to the
 * delegate's thread, which clears the running flag and emits backupFinished with the path, or an
 * empty string on failure.
 */
#include "app/AppDelegate.h"

#include "import/NoteBackup.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QMetaObject>

void AppDelegate::backUpIfDue()
{
    // today is an optional clock; when it is unset, the system date is used.
    const QDate day = today ? today() : QDate::currentDate();
    if (m_backupRunning || day == m_lastBackupDay)
        return;
    const qint64 loadedFrom = defaults->integerForKey(DefaultsKey::notesLoadedFrom);
    if (loadedFrom != NoteStore::local && loadedFrom != NoteStore::iCloud)
        return;
    const NoteBackup backups(NoteBackup::defaultFolder());
    // The day is marked before the on-disk check and before the write, so a day whose backup
    // already exists is not checked again, and a failed write is not retried that day.
    m_lastBackupDay = day;
    if (backups.hasBackupFor(day))
        return;
    // The cloud store's records are in memory and are taken here; note files are read on the
    // backup's own thread, so a save pass never waits for them.
    QList<QVariantMap> records;
    QString noteFolder;
    // noteFolder stays null for the cloud store; the worker uses isNull to choose which source to
    // read.
    if (loadedFrom == NoteStore::iCloud)
        records = getPlistsFromStoreInUse();
    else
        noteFolder = getStickieDirectory();
    m_backupRunning = true;
    m_backupThreads.start([this, backups, day, records, noteFolder] {
        const QList<NoteBackup::Note> notes = noteFolder.isNull()
                                                  ? NoteBackup::fromRecords(records)
                                                  : NoteBackup::fromNoteFolder(noteFolder);
        const QString destination = backups.pathFor(day);
        QString error;
        const bool written = NoteBackup::write(destination, notes, &error);
        // Rotation waits for a successful write, so a failed write leaves the existing backups as
        // they were.
        if (written)
            backups.rotate(day);
        // With this as context, the lambda is queued onto the delegate's thread, so
        // m_backupRunning and the signal are touched only there.
        QMetaObject::invokeMethod(this, [this, written, destination, error] {
            m_backupRunning = false;
            if (!written) {
                Log::line(QStringLiteral("the daily backup could not be written: %1").arg(error));
            }
            emit backupFinished(written ? destination : QString());
        });
    });
}
