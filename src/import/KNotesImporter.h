#pragma once

#include "import/NoteImporter.h"

// KNotes: through Akonadi, a notes folder ($XDG_DATA_HOME/notes) of MIME messages, one per
// note in maildir subfolders, the title in "Subject"; before that, one iCalendar file,
// notes.ics, of VJOURNAL entries.
class KNotesImporter : public NoteImporter
{
public:
    KNotesImporter();
    KNotesImporter(QString notesFolder, QStringList calendars)
        : m_notesFolder(std::move(notesFolder)), m_calendars(std::move(calendars))
    {}

    QString key() const override { return QStringLiteral("knotes"); }
    QString displayName() const override { return QStringLiteral("KNotes"); }
    ImportScan scan() const override;

    // One MIME message as a note; nullopt and the reason when it is not one.
    static std::optional<ImportedNote> readMessage(const QByteArray &bytes, QString &reason);
    // Every VJOURNAL of an iCalendar text.
    static QList<ImportedNote> readCalendar(const QString &text);

private:
    void scanMessages(ImportScan &scan) const;
    void scanCalendar(const QString &path, ImportScan &scan) const;
    QString m_notesFolder;
    QStringList m_calendars;
};
