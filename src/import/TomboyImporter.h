#pragma once

#include "import/NoteImporter.h"

// Gnote and Tomboy share one format: a ".note" XML file per note, its text in
// <note-content> with inline markup.
class TomboyImporter : public NoteImporter
{
public:
    // Gnote's notes in $XDG_DATA_HOME/gnote, Tomboy's in $XDG_DATA_HOME/tomboy.
    static TomboyImporter gnote();
    static TomboyImporter tomboy();
    TomboyImporter(QString key, QString displayName, QString folder)
        : m_key(std::move(key)), m_displayName(std::move(displayName)), m_folder(std::move(folder))
    {}

    QString key() const override { return m_key; }
    QString displayName() const override { return m_displayName; }
    ImportScan scan() const override;

    // The note in `bytes`: nullopt for a template, an error message in `error` when the XML
    // is not a note.
    static std::optional<ImportedNote> readNote(const QByteArray &bytes, QString &error);

private:
    QString m_key;
    QString m_displayName;
    QString m_folder;
};
