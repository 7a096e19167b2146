#pragma once

#include <QFont>
#include <QString>

#include <optional>

// A note's font as the record names it: the family, then "-" and the style for any face but
// the family's plain one ("DejaVu Sans-Bold Oblique", "Sans Serif-Italic", "Monospace"), as
// the desktop's own font names carry the style after the family.
class FontName
{
public:
    static QString nameOf(const QFont &font);
    // The face of that name at that size (0 gives the default size) through the font
    // database's matching; nullopt when no installed family has the name. A bare family, as
    // older records hold, gives the family's plain face.
    static std::optional<QFont> fontNamed(const QString &name, float size);
};
