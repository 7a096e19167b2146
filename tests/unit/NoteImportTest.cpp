#include "import/NoteImport.h"
#include "import/ImportRecord.h"
#include "import/XpadImporter.h"

#include "LogCapture.h"
#include "QStringPrinter.h"
#include "note/ColourPalette.h"
#include "platform/KeyedArchive.h"
#include "store/AES256.h"
#include "store/NoteText.h"
#include "store/StickiePlistKeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;

namespace {

class NoteImportTest : public ::testing::Test
{
protected:
    void writePad(const QString &id, const QByteArray &text)
    {
        writeFile("info-" + id, "hidden 0\ncontent content-" + id.toUtf8() + "\n");
        writeFile("content-" + id, text);
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(pads.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // One import as the application runs it: a fresh ledger from the file each time.
    NoteImport::Result importPads(bool storeTakesThem = true)
    {
        ImportLedger ledger(state.filePath("imported.json"));
        ledger.load();
        return NoteImport(ledger).run(XpadImporter({pads.path()}), [&](const ImportedNote &note) {
            if (storeTakesThem)
                written.append(note.text);
            return storeTakesThem;
        });
    }

    QTemporaryDir pads;
    QTemporaryDir state;
    QStringList written;
};

TEST_F(NoteImportTest, BringsEachNoteOnceAndAChangedOneAgain)
{
    writePad("A", "first");
    writePad("B", "second");
    auto result = importPads();
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(NoteImport::summary(result), "Xpad: 2 notes imported");

    result = importPads();
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(result.alreadyImported, 2);

    writePad("B", "second, changed in Xpad");
    writePad("C", "third");
    result = importPads();
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(written, (QStringList{"first", "second", "second, changed in Xpad", "third"}));
    EXPECT_EQ(NoteImport::summary(result), "Xpad: 2 notes imported, 1 already imported");
}

TEST_F(NoteImportTest, CountsWhatItSkipsAndRemembersOnlyWhatTheStoreTook)
{
    writePad("A", "kept");
    writeFile("info-BAD", "content content-GONE\n");
    LogCapture log;
    auto result = importPads(false);
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(result.skipped, 2); // the unreadable pad, and the one the store refused
    EXPECT_TRUE(log.contains("import from Xpad: skipped " + pads.filePath("content-GONE") +
                             ": No such file or directory"))
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(NoteImport::summary(result), "Xpad: 0 notes imported, 2 skipped (see the log)");

    result = importPads();
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(written, QStringList{"kept"});
}

TEST_F(NoteImportTest, AnUnreadableLedgerImportsAgainRatherThanLosingNotes)
{
    writePad("A", "text");
    importPads();
    QFile corrupt(state.filePath("imported.json"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("{ not json");
    corrupt.close();
    LogCapture log;
    EXPECT_EQ(importPads().imported, 1);
    EXPECT_TRUE(log.contains(state.filePath("imported.json") +
                             " cannot be read; notes imported before may come again"));
}

TEST(ImportRecordTest, MakesARecordOurLoaderPlacesWhereTheOtherAppShowedIt)
{
    ImportedNote note;
    note.text = QStringLiteral("Héllo");
    note.background = QColor(255, 238, 153);
    note.textColour = QColor(20, 20, 200);
    note.fontFamily = QStringLiteral("DejaVu Serif");
    note.fontSize = 14;
    note.topLeft = QPoint(100, 50);
    note.size = QSize(200, 120);
    note.open = false;
    const QVariantMap record =
        ImportRecord::build(note, QStringLiteral("202612130101010"), QSizeF(1000, 800),
                            &ColourPalette::nearestColourName);
    EXPECT_EQ(AES256::decryptString(record.value(K::text).toString(), NoteText::passphrase()),
              note.text);
    EXPECT_EQ(record.value(K::visible), false);
    EXPECT_EQ(record.value(K::colour), "Yellow");
    EXPECT_EQ(record.value(K::fontName), "DejaVu Serif");
    EXPECT_EQ(record.value(K::fontSize).toFloat(), 14.0f);
    EXPECT_EQ(KeyedArchive::unarchiveColour(record.value(K::fontColour).toByteArray()),
              QColor(20, 20, 200));
    // Bottom-left origin, y upwards: 800 - 50 - 120.
    EXPECT_EQ(KeyedArchive::unarchivePoint(record.value(K::origin).toByteArray()),
              QPointF(100, 630));
    EXPECT_EQ(KeyedArchive::unarchiveSize(record.value(K::winSize).toByteArray()),
              QSizeF(200, 120));
    EXPECT_TRUE(record.contains(K::relativePosition));

    // Without a screen the size stays and the place is left to the application.
    const QVariantMap unplaced = ImportRecord::build(note, QStringLiteral("n"), std::nullopt, {});
    EXPECT_FALSE(unplaced.contains(K::origin));
    EXPECT_FALSE(unplaced.contains(K::relativePosition));
    EXPECT_TRUE(unplaced.contains(K::winSize));
}

} // namespace
