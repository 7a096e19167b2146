#pragma once

#include "import/NoteImporter.h"

#include <QStringList>

// GNOME's Sticky Notes (com.vixalien.sticky): a notes folder of JSON files under
// $XDG_DATA_HOME/com.vixalien.sticky, or the same under ~/.var/app for the Flatpak. A file holds
// one note ("uuid", "content", "color", "width", "height", "open"), an array of them, or an
// object with "notes".
class GnomeStickyNotesImporter : public NoteImporter
{
public:
    GnomeStickyNotesImporter();
    explicit GnomeStickyNotesImporter(QStringList folders) : m_folders(std::move(folders)) {}

    QString key() const override { return QStringLiteral("gnome-sticky-notes"); }
    QString displayName() const override { return QStringLiteral("Sticky Notes"); }
    ImportScan scan() const override;

private:
    QStringList m_folders;
};
