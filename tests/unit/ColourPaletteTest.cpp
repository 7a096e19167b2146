#include "note/ColourPalette.h"

#include <gtest/gtest.h>

namespace {

struct ColourCase {
    QString name;
    double red;
    double green;
    double blue;
};

// The note colours as a user knows them, independent of the palette's own getters.
const ColourCase colourTable[] = {
    {"Yellow", 0.98, 0.9, 0.45},
    {"Blue", 0.53, 0.83, 0.96},
    {"Brown", 0.87, 0.69, 0.48},
    {"Gray", 0.5, 0.5, 0.5},
    {"Green", 0.68, 0.83, 0.47},
    {"Orange", 0.95, 0.65, 0.24},
    {"Pink", 0.96, 0.62, 0.84},
    {"Purple", 0.69, 0.49, 0.77},
    {"Red", 0.92, 0.34, 0.3},
    {"White", 1.0, 1.0, 1.0},
    // Names outside the table, compared exactly, paint yellow.
    {QString(), 0.98, 0.9, 0.45},
    {"", 0.98, 0.9, 0.45},
    {"yellow", 0.98, 0.9, 0.45},
    {"Teal", 0.98, 0.9, 0.45},
    {"Grey", 0.98, 0.9, 0.45},
    {"gray", 0.98, 0.9, 0.45},
    {"White ", 0.98, 0.9, 0.45},
};

constexpr double componentTolerance = 1e-4;

} // namespace

TEST(ColourPaletteTest, NamesPaintTheirTableColourAndEverythingElseYellow)
{
    for (const ColourCase &entry : colourTable) {
        SCOPED_TRACE(entry.name.isNull() ? QStringLiteral("<null>").toStdString()
                                         : ('"' + entry.name + '"').toStdString());
        const QColor colour = ColourPalette::colourForName(entry.name);
        EXPECT_NEAR(colour.redF(), entry.red, componentTolerance);
        EXPECT_NEAR(colour.greenF(), entry.green, componentTolerance);
        EXPECT_NEAR(colour.blueF(), entry.blue, componentTolerance);
        EXPECT_EQ(colour.alphaF(), 1.0f);
    }
}

TEST(ColourPaletteTest, GettersAreTheTableRows)
{
    EXPECT_EQ(ColourPalette::getWhiteColour(), QColor(Qt::white));
    EXPECT_EQ(ColourPalette::getGrayColour(), ColourPalette::colourForName("Gray"));
    EXPECT_EQ(ColourPalette::getPurpleColour(), ColourPalette::colourForName("Purple"));
    EXPECT_NE(ColourPalette::getYellowColour(), ColourPalette::getOrangeColour());
}

TEST(ColourPaletteTest, TitleStripIsADarkerShadeOfTheSameColour)
{
    for (const QString name : {"Yellow", "Gray", "White", "Red", "Teal"}) {
        SCOPED_TRACE(name.toStdString());
        const QColor note = ColourPalette::colourForName(name);
        const QColor strip = ColourPalette::titleStripColourForName(name);
        EXPECT_LT(strip.lightness(), note.lightness());
        EXPECT_EQ(strip.hslHue(), note.hslHue());
        EXPECT_EQ(strip.alpha(), 255);
    }
}

TEST(ColourPaletteTest, MenuTagsMapToNamesAndAnyOtherTagIsWhite)
{
    const struct {
        int tag;
        const char *name;
    } cases[] = {
        {0, "Blue"},   {1, "Brown"},  {2, "Gray"},    {3, "Green"},       {4, "Orange"},
        {5, "Pink"},   {6, "Purple"}, {7, "Red"},     {8, "Yellow"},      {9, "White"},
        {10, "White"}, {-1, "White"}, {100, "White"}, {INT_MIN, "White"}, {INT_MAX, "White"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.tag);
        EXPECT_EQ(ColourPalette::colourNameForTag(entry.tag), QString::fromLatin1(entry.name));
    }
}

TEST(ColourPaletteTest, MenuNamesAreInTagOrderAndAllPaintTheirOwnColour)
{
    const QStringList names = ColourPalette::menuNames();
    ASSERT_EQ(names.size(), 10);
    for (int tag = 0; tag < names.size(); ++tag)
        EXPECT_EQ(names.at(tag), ColourPalette::colourNameForTag(tag));
    // Every menu entry is a table name: only "Yellow" may paint the fallback colour.
    for (const QString &name : names) {
        if (name != QLatin1String("Yellow")) {
            EXPECT_NE(ColourPalette::colourForName(name), ColourPalette::getYellowColour())
                << name.toStdString();
        }
    }
}
