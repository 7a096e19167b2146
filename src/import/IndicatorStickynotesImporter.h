#pragma once

#include "import/NoteImporter.h"

// Indicator Stickynotes: one JSON file, $XDG_CONFIG_HOME/indicator-stickynotes, holding
// "notes" (each with "uuid", "body", "cat" and "properties" "position" and "size") and
// "categories" (each with "bgcolor_hsv", "textcolor" and "font").
class IndicatorStickynotesImporter : public NoteImporter
{
public:
    IndicatorStickynotesImporter();
    explicit IndicatorStickynotesImporter(QString file) : m_file(std::move(file)) {}

    QString key() const override { return QStringLiteral("indicator-stickynotes"); }
    QString displayName() const override { return QStringLiteral("Indicator Stickynotes"); }
    ImportScan scan() const override;

private:
    QString m_file;
};
