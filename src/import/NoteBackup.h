#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Copies of every note that need no Notelark to read: a backup is a folder holding notes/
// (each note file exactly as the store keeps it, an XML property list) and text/ (each note's
// plain text, "<name>.txt", UTF-8). The daily ones live in
// $XDG_STATE_HOME/Notelark2/backups/YYYY-MM-DD.
class NoteBackup
{
public:
    struct Note {
        QString name;
        QByteArray file;
        // nullopt when the text does not decrypt: the note file is kept all the same.
        std::optional<QString> text;
    };
    struct Entry {
        QString path;
        QDate day;
        int notes = 0;
    };

    explicit NoteBackup(QString folder) : m_folder(std::move(folder)) {}
    static QString defaultFolder();
    QString folder() const { return m_folder; }
    QString pathFor(QDate day) const;

    // The notes of a note folder as their files are; a file that is gone or not a note is
    // passed over.
    static QList<Note> fromNoteFolder(const QString &noteFolder);
    // Records of the cloud store, written as the note files they would be.
    static QList<Note> fromRecords(const QList<QVariantMap> &records);

    // The whole backup appears at `destination` at once, replacing one already there; a
    // failure leaves what was there. The reason in `error`.
    static bool write(const QString &destination, const QList<Note> &notes, QString *error);

    // The daily backups, newest first.
    QList<Entry> list() const;
    bool hasBackupFor(QDate day) const;
    // Keeps every backup of the last 7 days and the newest of each of the last 4 calendar
    // weeks; removes the other daily ones.
    void rotate(QDate today) const;

    // The records of a backup (its folder, or the notes/ folder inside it), each named; a file
    // that is not a note is named in `skipped`. nullopt when `path` is no backup (a folder
    // with notes/ and text/ inside).
    static std::optional<QList<QVariantMap>> read(const QString &path, QStringList &skipped);
    // Hands every note of the backup at `path` to `write`, which adds it to the store under a
    // fresh name where its own is taken. The summary line; nullopt when `path` holds no backup.
    static std::optional<QString> restore(const QString &path,
                                          const std::function<bool(const QVariantMap &)> &write);

private:
    QString m_folder;
};
