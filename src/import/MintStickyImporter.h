#pragma once

#include "import/NoteImporter.h"

// Linux Mint's Sticky: $XDG_CONFIG_HOME/sticky/notes.json, an object of groups, each an array
// of notes ("text", "color", "x", "y", "width", "height", optionally "title").
class MintStickyImporter : public NoteImporter
{
public:
    MintStickyImporter();
    explicit MintStickyImporter(QString file) : m_file(std::move(file)) {}

    QString key() const override { return QStringLiteral("sticky"); }
    QString displayName() const override { return QStringLiteral("Sticky"); }
    ImportScan scan() const override;

private:
    QString m_file;
};
