#include "FontName.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

namespace {

constexpr double defaultPointSize = 12.0;
constexpr QChar styleSeparator = u'-';

// The generic families the font dialog offers ("Sans Serif", "Monospace") are listed among
// the families, but hasFamily() resolves them to another family and may say no.
// Asking lists every family; a thousand notes in the same font ask a thousand times at launch.
// A family found stays found: fonts are rarely removed while the application runs, and a
// removed one falls back to another font like any missing face.
bool isInstalledFamily(const QString &family)
{
    static QSet<QString> found;
    if (family.isEmpty())
        return false;
    if (found.contains(family))
        return true;
    const bool installed = QFontDatabase::families().contains(family, Qt::CaseInsensitive) ||
                           QFontDatabase::hasFamily(family);
    if (installed)
        found.insert(family);
    return installed;
}

// The style name a face without one of its own would be given: its plain face.
bool isPlainStyle(const QString &style)
{
    return style.isEmpty() || style == QStringLiteral("Normal");
}

} // namespace

QString FontName::nameOf(const QFont &font)
{
    const QString family = font.family();
    const QString style = QFontDatabase::styleString(font);
    if (family.isEmpty() || isPlainStyle(style))
        return family;
    return family + styleSeparator + style;
}

std::optional<QFont> FontName::fontNamed(const QString &name, float size)
{
    const double pointSize = size > 0.0f ? size : defaultPointSize;
    // A family whose own name holds the separator is taken whole first.
    if (isInstalledFamily(name)) {
        QFont font(name);
        font.setPointSizeF(pointSize);
        return font;
    }
    const qsizetype split = name.lastIndexOf(styleSeparator);
    if (split <= 0)
        return std::nullopt;
    const QString family = name.left(split);
    const QString style = name.mid(split + 1);
    if (!isInstalledFamily(family))
        return std::nullopt;
    QFont font = QFontDatabase::font(family, style, qRound(pointSize));
    font.setPointSizeF(pointSize);
    return font;
}
