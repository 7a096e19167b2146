#pragma once

#include "import/ImportedNote.h"

#include <QColor>
#include <QSizeF>
#include <QVariantMap>

#include <functional>
#include <optional>

// An imported note as one of our note records, ready for the store.
class ImportRecord
{
public:
    // The nearest of our ten colour names to another app's colour.
    using ColourNamer = std::function<QString(const QColor &)>;

    // `screenSize`: the primary screen's, to turn the other app's top-left position into
    // ours; without one the note keeps its size and takes the layout's place.
    static QVariantMap build(const ImportedNote &note, const QString &name,
                             std::optional<QSizeF> screenSize, const ColourNamer &nameColour);
};
