/*
 * Reads the single JSON configuration file of Indicator Stickynotes. `found` is set as soon as the
 * file exists. A file that cannot be read, or that has no "notes" array, becomes one skipped line
 * and yields no notes. Each note takes its background, text colour and font from the category its
 * "cat" names in "categories". The properties' "all_visible" flag decides whether every note is
 * open. Position and size come from each note's "properties" as two-number arrays.
 */
#include "IndicatorStickynotesImporter.h"

#include "import/ImportText.h"
#include "import/JsonFile.h"
#include "import/XdgFolder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Three numbers from 0 to 1.
std::optional<QColor> colourFrom(const QJsonValue &value, bool hsv)
{
    // Needs exactly three numbers, each clamped to 0–1, so [0.5, 2, 0] gives 0.5, 1 and 0. `hsv`
    // selects HSV instead of RGB. Any other shape gives no colour.
    const QJsonArray parts = value.toArray();
    if (parts.size() != 3)
        return std::nullopt;
    float components[3];
    for (int i = 0; i < 3; ++i) {
        if (!parts.at(i).isDouble())
            return std::nullopt;
        components[i] = std::clamp(float(parts.at(i).toDouble()), 0.0f, 1.0f);
    }
    return hsv ? QColor::fromHsvF(components[0], components[1], components[2])
               : QColor::fromRgbF(components[0], components[1], components[2]);
}

// Needs exactly two numbers; anything else gives nullopt.
std::optional<QPoint> pair(const QJsonValue &value)
{
    const QJsonArray parts = value.toArray();
    if (parts.size() != 2 || !parts.at(0).isDouble() || !parts.at(1).isDouble())
        return std::nullopt;
    return QPoint(parts.at(0).toInt(), parts.at(1).toInt());
}

} // namespace

IndicatorStickynotesImporter::IndicatorStickynotesImporter()
    : m_file(XdgFolder::config() + QStringLiteral("/indicator-stickynotes"))
{}

ImportScan IndicatorStickynotesImporter::scan() const
{
    ImportScan scan;
    if (!QFileInfo(m_file).isFile())
        return scan;
    scan.found = true;
    QString reason;
    const auto document = JsonFile::read(m_file, reason);
    if (!document || !document->object().value(QLatin1String("notes")).isArray()) {
        scan.skipped.append(m_file + QStringLiteral(": ") +
                            (document ? QStringLiteral("holds no notes") : reason));
        return scan;
    }
    const QJsonObject root = document->object();
    const QJsonObject categories = root.value(QLatin1String("categories")).toObject();
    // A missing flag shows the notes.
    const bool shown = root.value(QLatin1String("properties"))
                           .toObject()
                           .value(QLatin1String("all_visible"))
                           .toBool(true);
    int index = 0;
    for (const QJsonValue &value : root.value(QLatin1String("notes")).toArray()) {
        ++index;
        const QJsonObject entry = value.toObject();
        if (!entry.value(QLatin1String("body")).isString()) {
            scan.skipped.append(QStringLiteral("%1: note %2 has no body").arg(m_file).arg(index));
            continue;
        }
        ImportedNote note;
        note.id = entry.value(QLatin1String("uuid")).toString();
        note.text = entry.value(QLatin1String("body")).toString();
        note.open = shown;
        // A missing or unknown category gives an empty object. The colours then stay unset, and
        // the font family is empty, which leaves it out of the record.
        const QJsonObject category =
            categories.value(entry.value(QLatin1String("cat")).toString()).toObject();
        note.background = colourFrom(category.value(QLatin1String("bgcolor_hsv")), true);
        note.textColour = colourFrom(category.value(QLatin1String("textcolor")), false);
        ImportText::splitFontDescription(category.value(QLatin1String("font")).toString(),
                                         note.fontFamily, note.fontSize);
        const QJsonObject properties = entry.value(QLatin1String("properties")).toObject();
        // The position is kept even without a size. ImportRecord's addPosition, however, uses a
        // position only when a size is present.
        note.topLeft = pair(properties.value(QLatin1String("position")));
        // A size is taken only when both parts are positive.
        if (const auto size = pair(properties.value(QLatin1String("size")));
            size && size->x() > 0 && size->y() > 0)
            note.size = QSize(size->x(), size->y());
        scan.notes.append(std::move(note));
    }
    return scan;
}
