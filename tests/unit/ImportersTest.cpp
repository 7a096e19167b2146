#include "import/GnomeStickyNotesImporter.h"
#include "import/IndicatorStickynotesImporter.h"
#include "import/KNotesImporter.h"
#include "import/MintStickyImporter.h"
#include "import/TomboyImporter.h"
#include "import/XpadImporter.h"

#include "LogCapture.h"
#include "QStringPrinter.h"
#include "note/ColourPalette.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString fixtures = QStringLiteral(NOTELARK_FIXTURES "/import");

// What a note must come out as; the colour is one of ours, named or matched.
struct Expected {
    QString text;
    bool open;
    QString colour;
    std::optional<QPoint> topLeft;
    std::optional<QSize> size;
};

QString colourOf(const ImportedNote &note)
{
    if (!note.colourName.isEmpty())
        return note.colourName;
    return note.background ? ColourPalette::nearestColourName(*note.background) : QString();
}

using Factory = std::function<std::unique_ptr<NoteImporter>(const QString &folder)>;

struct SourceCase {
    const char *name;
    Factory make;
    QString folder; // under the fixtures
    std::vector<Expected> notes;
    int skipped;
};

void PrintTo(const SourceCase &c, std::ostream *os)
{
    *os << c.name;
}

Factory xpad = [](const QString &folder) {
    return std::make_unique<XpadImporter>(QStringList{folder});
};
Factory gnote = [](const QString &folder) {
    return std::make_unique<TomboyImporter>(QStringLiteral("gnote"), QStringLiteral("Gnote"),
                                            folder);
};
Factory sticky = [](const QString &folder) {
    return std::make_unique<MintStickyImporter>(folder + QStringLiteral("/notes.json"));
};
Factory indicator = [](const QString &folder) {
    return std::make_unique<IndicatorStickynotesImporter>(folder +
                                                          QStringLiteral("/indicator-stickynotes"));
};
Factory gnomeSticky = [](const QString &folder) {
    return std::make_unique<GnomeStickyNotesImporter>(QStringList{folder});
};
Factory knotes = [](const QString &folder) {
    return std::make_unique<KNotesImporter>(folder + QStringLiteral("/notes"),
                                            QStringList{folder + QStringLiteral("/notes.ics")});
};

const SourceCase sourceCases[] = {
    // Real pads from Xpad 5.8 (following the default style's yellow), an empty hidden one it
    // made itself, and one changed by hand to its own colours.
    {"XpadTypical",
     xpad,
     "xpad/typical",
     {{"", false, "Yellow", QPoint(0, 0), QSize(300, 300)},
      {"Pink and hidden\n", false, "Pink", QPoint(1000, 40), QSize(250, 180)},
      {"Second pad\n", true, "Yellow", QPoint(490, 362), QSize(377, 300)},
      {"Shopping\n- milk\n- bread ünïcode\n", true, "Yellow", QPoint(490, 362), QSize(377, 300)}},
     0},
    // A missing content file, a path out of the folder, Latin-1 text, a truncated info file.
    {"XpadMalformed",
     xpad,
     "xpad/malformed",
     {{"Still here", true, "Green", QPoint(5, 6), QSize(200, 100)}},
     4},
    {"GnoteTypical",
     gnote,
     "gnote/typical",
     {{"Groceries\n\nBuy eggs", false, "", std::nullopt, std::nullopt},
      {"Packing\n\nBring:\n- tent\n- stove\n  - gas\nDone soon: \n[ ] maps\n[x] boots", true, "",
       QPoint(120, 80), QSize(420, 310)}},
     0},
    // Latin-1 as its declaration says; truncated XML, not a note, broken UTF-8 skipped.
    {"GnoteMalformed",
     gnote,
     "gnote/malformed",
     {{"Café\n\nCrème brûlée", false, "", std::nullopt, std::nullopt}},
     3},
    {"StickyTypical",
     sticky,
     "sticky/typical",
     {{"[Group 1]\nIdeas\nCafé on Friday", true, "Pink", QPoint(400, 120), QSize(260, 200)},
      {"[Group 1]\nWater the plants", true, "Green", QPoint(100, 120), QSize(260, 200)},
      {"[Work]\nReport due", true, "Green", QPoint(50, 600), QSize(300, 150)}},
     0},
    {"StickyMalformed",
     sticky,
     "sticky/malformed",
     {{"[Group 1]\nKept", true, "Yellow", QPoint(1, 2), QSize(100, 100)}},
     2},
    {"IndicatorTypical",
     indicator,
     "indicator-stickynotes/typical",
     {{"Call Anna\nabout the lease", true, "Red", QPoint(300, 200), QSize(240, 180)},
      {"Default category", true, "", QPoint(20, 30), QSize(200, 150)}},
     0},
    {"IndicatorTruncated", indicator, "indicator-stickynotes/malformed", {}, 1},
    {"GnomeStickyTypical",
     gnomeSticky,
     "gnome-sticky-notes/typical",
     {{"Buy stamps", false, "Purple", std::nullopt, QSize(300, 280)},
      {"Pick up keys", true, "Blue", std::nullopt, QSize(320, 240)}},
     0},
    {"GnomeStickyMalformed",
     gnomeSticky,
     "gnome-sticky-notes/malformed",
     {{"Fine", true, "Red", std::nullopt, std::nullopt}},
     2},
    {"KNotesTypical",
     knotes,
     "knotes/typical",
     {{"Café list\nMilk and brød\nand more text\n", true, "", std::nullopt, std::nullopt},
      {"Latin one\nCrème\n", true, "", std::nullopt, std::nullopt},
      {"Old note\nFirst line\nsecond line, with comma and a long line that is folded", true, "",
       std::nullopt, std::nullopt}},
     0},
    // Headerless text, a picture, a journal entry without an id.
    {"KNotesMalformed",
     knotes,
     "knotes/malformed",
     {{"Good\nKept\n", true, "", std::nullopt, std::nullopt}},
     3},
};

class ImporterTest : public ::testing::TestWithParam<SourceCase>
{};

TEST_P(ImporterTest, ReadsEveryNoteItCanAndNamesWhatItSkips)
{
    const SourceCase &source = GetParam();
    const ImportScan scan = source.make(fixtures + u'/' + source.folder)->scan();
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.skipped.size(), source.skipped) << scan.skipped.join(u'\n').toStdString();
    for (const QString &reason : scan.skipped)
        EXPECT_TRUE(reason.startsWith(fixtures)) << "names the file: " << reason.toStdString();
    std::vector<ImportedNote> notes(scan.notes.begin(), scan.notes.end());
    std::sort(notes.begin(), notes.end(),
              [](const auto &a, const auto &b) { return a.text < b.text; });
    ASSERT_EQ(notes.size(), source.notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const Expected &expected = source.notes[i];
        SCOPED_TRACE(expected.text.toStdString());
        EXPECT_EQ(notes[i].text, expected.text);
        EXPECT_EQ(notes[i].open, expected.open);
        EXPECT_EQ(colourOf(notes[i]), expected.colour);
        EXPECT_EQ(notes[i].topLeft, expected.topLeft);
        EXPECT_EQ(notes[i].size, expected.size);
        EXPECT_FALSE(notes[i].id.isEmpty());
    }
}

TEST_P(ImporterTest, FindsNothingInAnEmptyOrMissingFolder)
{
    QTemporaryDir empty;
    for (const QString &folder : {empty.path(), empty.path() + QStringLiteral("/missing")}) {
        const ImportScan scan = GetParam().make(folder)->scan();
        EXPECT_FALSE(scan.found);
        EXPECT_TRUE(scan.notes.isEmpty());
        EXPECT_TRUE(scan.skipped.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ImporterTest, ::testing::ValuesIn(sourceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(XpadImporterTest, KeepsTextColourFontAndHugeTextAsTheyAre)
{
    QTemporaryDir folder;
    const QString huge = QString(12 * 1024 * 1024, u'x') + QStringLiteral("end");
    QFile content(folder.filePath("content-BIG"));
    ASSERT_TRUE(content.open(QIODevice::WriteOnly));
    content.write(huge.toUtf8());
    content.close();
    QFile info(folder.filePath("info-BIG"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("follow_color 0\nfollow_font 0\nback #222222\ntext rgb(250,250,10)\n"
               "fontname DejaVu Sans Mono Bold Italic 11.5\ncontent content-BIG\n");
    info.close();
    const ImportScan scan = XpadImporter({folder.path()}).scan();
    ASSERT_EQ(scan.notes.size(), 1);
    const ImportedNote &note = scan.notes.front();
    EXPECT_EQ(note.text, huge);
    EXPECT_EQ(note.textColour, QColor(250, 250, 10));
    EXPECT_EQ(colourOf(note), "Gray");
    EXPECT_EQ(note.fontFamily, "DejaVu Sans Mono");
    EXPECT_EQ(note.fontSize, 11.5f);
    EXPECT_FALSE(note.topLeft);
}

TEST(ColourPaletteNearestTest, MatchesOtherAppsColoursToOursAsTheEyeWould)
{
    const struct {
        QColor colour;
        const char *name;
    } cases[] = {
        {QColor(255, 238, 153), "Yellow"}, // Xpad's default
        {QColor(238, 238, 236), "White"},  // GTK's window grey
        {QColor(135, 212, 245), "Blue"},   {QColor(200, 40, 30), "Red"},
        {QColor(30, 30, 30), "Gray"},      {QColor(250, 160, 215), "Pink"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColourPalette::nearestColourName(c.colour), c.name)
            << c.colour.name().toStdString();
}

} // namespace
