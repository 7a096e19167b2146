/*
 * Round-trip tests through AppHarness: a note's font or text is set, the note is saved, the
 * application quits and relaunches, and the reloaded note must match and write the same values
 * back. RoundTrip keeps the single visible note's controller and replaces it after each relaunch,
 * checking that the note kept its autosave name. Stored records are read from the note folder, and
 * their text is decrypted with the application's passphrase.
 */
#include "AppHarness.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

// One note kept across relaunches: whatever is set on it must come back after a save, a quit
// and a new start, and survive the save that follows every load.
class RoundTrip : public ::testing::Test
{
protected:
    // Each test starts with a launched application and its first visible note, shown and active.
    void SetUp() override
    {
        harness.launch();
        note = harness.visibleControllers().front();
        makeKey();
    }

    void makeKey()
    {
        note->window()->show();
        QApplication::setActiveWindow(note->window());
    }

    // The name is taken before saving so the reloaded note can be matched; an ASSERT failing here
    // only leaves this helper, not the test.
    void saveAndRelaunch()
    {
        const QString name = note->stickieAutosaveName();
        harness.runSavePass();
        harness.quit();
        harness.relaunch();
        const auto visible = harness.visibleControllers();
        ASSERT_EQ(visible.size(), 1u);
        note = visible.front();
        ASSERT_EQ(note->stickieAutosaveName(), name);
        makeKey();
    }

    // An empty map when no record is stored for the note.
    QVariantMap storedRecord() const
    {
        return harness.env.readNoteRecord(note->stickieAutosaveName()).value_or(QVariantMap());
    }

    // A visible placeholder when the text does not decrypt, so a mismatch shows in the failure.
    QString storedText() const
    {
        return harness.app()
            .decryptString(storedRecord().value(K::text).toString(), AppDelegate::passphrase)
            .value_or(QStringLiteral("(undecryptable)"));
    }

    // Mutable so the const helpers can call the harness.
    mutable AppHarness harness;
    StickieWindowController *note = nullptr;
};

struct Face {
    QString family;
    QString style;
    double size;
};

} // namespace

TEST_F(RoundTrip, EveryFaceTheFontPanelOffersComesBackWithItsStyleAndSize)
{
    // Every face runs in the same note, each with its own save and relaunch.
    const Face faces[] = {
        {"Sans Serif", "Normal", 20},    {"Sans Serif", "Normal", 9},
        {"Monospace", "Normal", 20},     {"Sans Serif", "Italic", 9},
        {"DejaVu Sans", "Bold", 20},     {"DejaVu Serif", "Bold Italic", 9},
        {"DejaVu Sans Mono", "Book", 9}, {"Monospace", "Oblique", 20},
    };
    for (const Face &face : faces) {
        SCOPED_TRACE((face.family + " " + face.style).toStdString());
        // fonts-dejavu-core, installed with the other packages, provides every face here.
        ASSERT_TRUE(QFontDatabase::styles(face.family).contains(face.style));
        // As the font dialog hands it over.
        const QFont chosen = QFontDatabase::font(face.family, face.style, int(face.size));
        // The fake font panel hands over this font when showFontPanel runs.
        harness.platform.fontPanel.fonts = {chosen};
        harness.app().showFontPanel();
        saveAndRelaunch();

        const QFont font = note->textView->font();
        EXPECT_EQ(font.family(), face.family);
        EXPECT_EQ(font.pointSizeF(), face.size);
        EXPECT_EQ(font.bold(), chosen.bold());
        EXPECT_EQ(font.italic(), chosen.italic());
        EXPECT_EQ(QFontDatabase::styleString(font), QFontDatabase::styleString(chosen));
        // The save that follows the load writes the same face back.
        harness.runSavePass();
        // The save after the load must write the name and size the reloaded note reports.
        EXPECT_EQ(storedRecord().value(K::fontName).toString(), note->getFontName());
        EXPECT_EQ(storedRecord().value(K::fontSize).toDouble(), face.size);
    }
}

TEST_F(RoundTrip, RecordedFontNamesOpenThroughFontMatchingOrLeaveTheLayoutsFont)
{
    // The font before any record is loaded, which unmatched names must leave in place.
    const QFont layoutFont = note->textView->font();
    const struct {
        QString fontName;
        double fontSize;
        std::optional<Face> opens; // nullopt: the layout's font stays
    } cases[] = {
        {"Sans Serif", 20, Face{"Sans Serif", "Normal", 20}},
        // Older records hold the bare family.
        {"DejaVu Sans Mono", 14, Face{"DejaVu Sans Mono", "Normal", 14}},
        {"Monospace-Italic", 9, Face{"Monospace", "Italic", 9}},
        {"DejaVu Sans-Bold", 0, Face{"DejaVu Sans", "Bold", 12}},
        {"No Such Font", 20, std::nullopt},
        {"No Such Font-Bold", 20, std::nullopt},
        {"-Bold", 20, std::nullopt},
        {"", 20, std::nullopt},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.fontName.toStdString());
        // Distinct names from the index via pointer difference, e.g. the fourth entry ends in 3.
        QVariantMap record = harness.record(QStringLiteral("20260101000000%1").arg(&entry - cases),
                                            QStringLiteral("font"));
        record.insert(K::fontName, entry.fontName);
        record.insert(K::fontSize, entry.fontSize);
        harness.app().implementStickieFromPlist(record);
        // The newest controller, the one just made from the record.
        const QFont font = harness.controllers().back()->textView->font();
        if (!entry.opens) {
            EXPECT_EQ(font, layoutFont);
            continue;
        }
        EXPECT_EQ(font.family(), entry.opens->family);
        EXPECT_EQ(font.pointSizeF(), entry.opens->size);
        const QFont expected =
            QFontDatabase::font(entry.opens->family, entry.opens->style, int(entry.opens->size));
        EXPECT_EQ(font.bold(), expected.bold());
        EXPECT_EQ(font.italic(), expected.italic());
    }
}

TEST_F(RoundTrip, TextComesBackExactlyAsStoredAndTitlesWhatTheDesktopShows)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {"first\nsecond", "first\nsecond"},
        {"first\rsecond\r", "first\rsecond"},
        {"first\r\nsecond\r\n", "first\r\nsecond"},
        {"first" + QString(QChar::ParagraphSeparator) + "second",
         "first" + QString(QChar::ParagraphSeparator) + "second"},
        {"Todo [*] list", "Todo [*] list"},
        // The cut at 30 units splits the emoji: the title ends in its first half.
        {QString(29, u'a') + emoji + "b", QString(29, u'a') + emoji.at(0)},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        note->setText(entry.text);
        // Marked edited so the save pass writes the text.
        note->window()->setDocumentEdited(true);
        saveAndRelaunch();
        EXPECT_EQ(note->getText(), entry.text);
        EXPECT_EQ(note->window()->title(), entry.title);
        // Creating the native window makes windowHandle valid, so the title it carries can be
        // read.
        note->window()->winId();
        EXPECT_EQ(note->window()->windowHandle()->title(), entry.title);
        // Placing the window marks it edited; that save leaves the text as it was.
        harness.runSavePass();
        EXPECT_EQ(storedText(), entry.text);
        // Length counts UTF-16 units: the last case has 29 + 2 + 1 = 32.
        EXPECT_EQ(storedRecord().value(K::length).toLongLong(), entry.text.length());
    }
}
