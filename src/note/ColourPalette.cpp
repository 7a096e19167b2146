#include "ColourPalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct NamedColour {
    const char *name;
    QColor (*getter)();
};

// Lookup order; the first equal name wins.
const std::array<NamedColour, 10> namedColours{{
    {"Yellow", &ColourPalette::getYellowColour},
    {"Blue", &ColourPalette::getBlueColour},
    {"Brown", &ColourPalette::getBrownColour},
    {"Gray", &ColourPalette::getGrayColour},
    {"Green", &ColourPalette::getGreenColour},
    {"Orange", &ColourPalette::getOrangeColour},
    {"Pink", &ColourPalette::getPinkColour},
    {"Purple", &ColourPalette::getPurpleColour},
    {"Red", &ColourPalette::getRedColour},
    {"White", &ColourPalette::getWhiteColour},
}};

// The colour menu's tags are the indexes of this list.
const std::array<const char *, 10> tagNames{
    "Blue", "Brown", "Gray", "Green", "Orange", "Pink", "Purple", "Red", "Yellow", "White",
};

// A darker shade that still reads as the note's own colour.
constexpr int titleStripDarkness = 115;

} // namespace

QColor ColourPalette::getYellowColour()
{
    return QColor::fromRgbF(0.98f, 0.9f, 0.45f, 1.0f);
}
QColor ColourPalette::getBlueColour()
{
    return QColor::fromRgbF(0.53f, 0.83f, 0.96f, 1.0f);
}
QColor ColourPalette::getBrownColour()
{
    return QColor::fromRgbF(0.87f, 0.69f, 0.48f, 1.0f);
}
QColor ColourPalette::getGrayColour()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
}
QColor ColourPalette::getGreenColour()
{
    return QColor::fromRgbF(0.68f, 0.83f, 0.47f, 1.0f);
}
QColor ColourPalette::getOrangeColour()
{
    return QColor::fromRgbF(0.95f, 0.65f, 0.24f, 1.0f);
}
QColor ColourPalette::getPinkColour()
{
    return QColor::fromRgbF(0.96f, 0.62f, 0.84f, 1.0f);
}
QColor ColourPalette::getPurpleColour()
{
    return QColor::fromRgbF(0.69f, 0.49f, 0.77f, 1.0f);
}
QColor ColourPalette::getRedColour()
{
    return QColor::fromRgbF(0.92f, 0.34f, 0.3f, 1.0f);
}
QColor ColourPalette::getWhiteColour()
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
}

QColor ColourPalette::colourForName(const QString &name)
{
    for (const NamedColour &entry : namedColours) {
        if (name == QLatin1String(entry.name))
            return entry.getter();
    }
    return getYellowColour();
}

QColor ColourPalette::titleStripColourForName(const QString &name)
{
    return colourForName(name).darker(titleStripDarkness);
}

QString ColourPalette::nearestColourName(const QColor &colour)
{
    // The "redmean" weighting: cheap, and far closer to what the eye calls near than plain
    // RGB distance.
    const auto distance = [](const QColor &a, const QColor &b) {
        const double redMean = (a.red() + b.red()) / 2.0;
        const double red = a.red() - b.red();
        const double green = a.green() - b.green();
        const double blue = a.blue() - b.blue();
        return (2 + redMean / 256) * red * red + 4 * green * green +
               (2 + (255 - redMean) / 256) * blue * blue;
    };
    const NamedColour *nearest = &namedColours.front();
    for (const NamedColour &entry : namedColours) {
        if (distance(colour, entry.getter()) < distance(colour, nearest->getter()))
            nearest = &entry;
    }
    return QLatin1String(nearest->name);
}

QString ColourPalette::colourNameForTag(int tag)
{
    if (tag < 0 || tag >= static_cast<int>(tagNames.size()))
        return QStringLiteral("White");
    return QLatin1String(tagNames[static_cast<std::size_t>(tag)]);
}

QStringList ColourPalette::menuNames()
{
    QStringList names;
    for (const char *name : tagNames)
        names << QLatin1String(name);
    return names;
}

namespace {

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

double ColourPalette::contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ColourPalette::readableTextColour(const QColor &preferred, const QColor &background)
{
    if (contrastRatio(preferred, background) >= readableContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}
