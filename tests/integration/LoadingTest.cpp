/*
 * Checks how notes stored as local records are read at launch: which of them open, how each saved
 * property and position is restored, how damaged records and stray files are handled, and which
 * records get written again. Each test writes records or raw files into the harness note folder,
 * launches, and inspects the visible controllers, their windows, the log and the files left on
 * disk. Frames are compared in the bottom-left screen coordinates that
 * ScreenGeometry::toBottomLeft gives for the primary screen, the same coordinates the records use.
 */
#include "AppHarness.h"
#include "LogCapture.h"
#include "ReadOnlyFolder.h"

#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/KeyedArchive.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace K = StickiePlistKey;

namespace {

// Turns controllers into their autosave names, in the order the harness lists them, so a whole set
// of notes can be compared in one assertion.
QStringList names(const std::vector<StickieWindowController *> &controllers)
{
    QStringList result;
    for (auto *controller : controllers)
        result.append(controller->stickieAutosaveName());
    return result;
}

QRectF screenFrame()
{
    // The primary screen's geometry flipped to bottom-left coordinates, the space in which the
    // saved frames and positions are compared.
    return ScreenGeometry::toBottomLeft(QGuiApplication::primaryScreen()->geometry());
}

} // namespace

TEST(LocalLoading, OpensOnlyVisibleRecords)
{
    AppHarness harness;
    harness.env.writeNoteRecord("1", harness.record("1", "closed one", false));
    harness.env.writeNoteRecord("2", harness.record("2", "open one", true));
    // A record that lacks the visible key entirely is treated as closed, the same as one stored
    // with false.
    QVariantMap noVisibleKey = harness.record("3", "no visible key");
    noVisibleKey.remove(K::visible);
    harness.env.writeNoteRecord("3", noVisibleKey);
    harness.launch();

    const auto visible = harness.visibleControllers();
    ASSERT_EQ(names(visible), QStringList({"2"}));
    EXPECT_EQ(visible.front()->getText(), QStringLiteral("open one"));
    EXPECT_EQ(visible.front()->window()->title(), QStringLiteral("open one"));
    // 0 is the value written when notes load from local storage.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(DefaultsKey::notesLoadedFrom), 0);
    // Returns true here, where a stored note opened; the next test, with only closed notes, gets
    // false.
    EXPECT_TRUE(harness.app().initialiseAppWithLocalStorage());
}

TEST(LocalLoading, OnlyClosedNotesOpenOneNewNote)
{
    AppHarness harness;
    harness.env.writeNoteRecord("1", harness.record("1", "closed", false));
    harness.launch();
    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 1u);
    // The note opened is a new one, not the closed record, so its name differs from that record's.
    EXPECT_NE(visible.front()->stickieAutosaveName(), QStringLiteral("1"));
    EXPECT_EQ(visible.front()->getText(), QString());
    EXPECT_FALSE(harness.app().initialiseAppWithLocalStorage());
}

TEST(LocalLoading, RestoresEveryPropertyOfTheRecord)
{
    AppHarness harness;
    // Uses the first installed font family so the name exists on any machine; the test stops if
    // none is installed.
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    QVariantMap plist = harness.record("20261205151420", "  Shopping list\nmilk");
    plist.insert(K::colour, QStringLiteral("Blue"));
    plist.insert(K::fontName, family);
    plist.insert(K::fontSize, 17.0);
    plist.insert(K::fontColour, KeyedArchive::archiveColour(QColor(10, 20, 30)));
    plist.insert(K::origin, KeyedArchive::archivePoint({50, 60}));
    plist.insert(K::collapsed, false);
    plist.insert(K::expandedHeight, 123.5);
    harness.env.writeNoteRecord("20261205151420", plist);
    harness.launch();

    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 1u);
    StickieWindowController *note = visible.front();
    EXPECT_EQ(note->stickieAutosaveName(), QStringLiteral("20261205151420"));
    // The title drops the leading spaces of the text: two spaces before Shopping list give a title
    // starting at Shopping.
    EXPECT_EQ(note->window()->title(), QStringLiteral("Shopping list\nmilk"));
    EXPECT_EQ(note->getColour(), QStringLiteral("Blue"));
    EXPECT_EQ(note->getFontName(), family);
    EXPECT_EQ(note->getFontSize().toDouble(), 17.0);
    EXPECT_EQ(note->textView->palette().color(QPalette::Text), QColor(10, 20, 30));
    EXPECT_EQ(note->window()->frame().topLeft(), QPointF(50, 60)); // x, y of the bottom-left
    EXPECT_FALSE(note->isCollapsed());
    // The stored double 123.5 is exact in a float, so comparing with equality is sound here.
    EXPECT_EQ(note->expandedHeight(), 123.5f);
}

TEST(LocalLoading, RelativePositionPutsRightAndTopEdgesBack)
{
    AppHarness harness;
    const QRectF screen = screenFrame();
    QVariantMap plist = harness.record("7", "corner");
    // relativePosition places the right and top edges as fractions of the screen: on a screen 1000
    // wide the right edge lands at 900, within one unit.
    plist.insert(K::relativePosition, KeyedArchive::archiveSize({0.9, 0.8}));
    plist.insert(K::winSize, KeyedArchive::archiveSize({200, 150}));
    harness.env.writeNoteRecord("7", plist);
    harness.launch();
    const QRectF frame = harness.visibleControllers().front()->window()->frame();
    EXPECT_NEAR(frame.x() + frame.width(), screen.width() * 0.9, 1.0);
    EXPECT_NEAR(frame.y() + frame.height(), screen.height() * 0.8, 1.0);
    // The saved size is kept as written while the position is derived from the fractions.
    EXPECT_EQ(frame.size(), QSizeF(200, 150));
}

TEST(LocalLoading, NoteRecordedOffEveryScreenIsBroughtBack)
{
    AppHarness harness;
    QVariantMap plist = harness.record("8", "far away");
    // The origin lies far outside any screen, so the loader has to move the window back.
    plist.insert(K::origin, KeyedArchive::archivePoint({5000, -4000}));
    harness.env.writeNoteRecord("8", plist);
    harness.launch();
    const QRectF frame = harness.visibleControllers().front()->window()->frame();
    // The whole frame must lie on the screen, not only its origin.
    EXPECT_TRUE(screenFrame().contains(frame)) << frame.x() << "," << frame.y();
}

TEST(LocalLoading, FoldedRecordOpensFoldedWithItsHeight)
{
    AppHarness harness;
    QVariantMap plist = harness.record("9", "folded");
    plist.insert(K::collapsed, true);
    plist.insert(K::expandedHeight, 200.0);
    harness.env.writeNoteRecord("9", plist);
    harness.launch();
    StickieWindowController *note = harness.visibleControllers().front();
    EXPECT_TRUE(note->isCollapsed());
    EXPECT_EQ(note->expandedHeight(), 200.0f);
    // The strip of a folded note shows the title its text gives.
    EXPECT_TRUE(note->window()->titleField()->isVisible());
    EXPECT_EQ(note->window()->titleField()->text(), QStringLiteral("folded"));
}

// A damaged record's absurd height unfolds to a note that still fits the screens, and the saved
// record holds only finite numbers.
TEST(LocalLoadingBadInput, AbsurdHeightIsClampedAndNeverSavedAsInfinity)
{
    AppHarness harness;
    QVariantMap plist = harness.record("10", "tall");
    plist.insert(K::collapsed, true);
    // Both the folded height and the saved size are near the largest double, so any later
    // arithmetic on them could overflow to infinity.
    plist.insert(K::expandedHeight, 1e308);
    plist.insert(K::winSize, KeyedArchive::archiveSize({1e308, 1e308}));
    plist.insert(K::relativePosition, KeyedArchive::archiveSize({0.1, 0.1}));
    harness.env.writeNoteRecord("10", plist);
    harness.launch();
    StickieWindowController *note = harness.visibleControllers().front();
    // The limits are those of the virtual desktop spanning all screens, not of the primary screen
    // alone.
    const QSize virtualSize = QGuiApplication::primaryScreen()->virtualGeometry().size();
    EXPECT_LE(note->window()->frame().width(), virtualSize.width());
    const double screens = virtualSize.height();
    EXPECT_LE(note->expandedHeight(), screens);
    // Marking the note edited forces the save pass to write the clamped values back.
    note->window()->setDocumentEdited(true);
    harness.runSavePass();
    const QVariant saved = harness.env.readNoteRecord("10")->value(K::expandedHeight);
    // The written height must be finite, so clamping happens before saving, not only when the
    // window is shown.
    EXPECT_TRUE(std::isfinite(saved.toDouble())) << saved.toDouble();
    EXPECT_LE(saved.toDouble(), screens);

    // Unfolding uses the stored height, which must have stayed within bounds.
    note->setCollapsed(false);
    EXPECT_LE(note->window()->frame().height(), screens + 100);
}

// Files that are not notes are skipped with a log line; every real note still opens.
TEST(LocalLoadingBadInput, FilesThatAreNotNotesAreSkipped)
{
    AppHarness harness;
    harness.env.writeNoteRecord("good", harness.record("good", "still here"));
    harness.env.writeNoteFile("empty", QByteArray());
    // The explicit length of 16 keeps the embedded zero byte and the bytes after it, which the
    // string constructor alone would cut off.
    harness.env.writeNoteFile("garbage", QByteArray("\x00\xff\x13 not a plist", 16));
    harness.env.writeNoteFile("text", "just some text\n");
    // A valid property list whose root is an array, not a dictionary, is not a note record.
    harness.env.writeNoteFile("array",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                              "<array><string>x</string></array></plist>\n");
    // A property list cut off mid-key cannot be parsed.
    harness.env.writeNoteFile("truncated", "<?xml version=\"1.0\"?><plist><dict><key>na");
    // A subfolder is logged as skipped like the bad files.
    QDir(harness.env.noteFolder()).mkpath("subfolder");
    // A name starting with a dot is passed over without a log line, which is why it is missing
    // from the list checked below.
    harness.env.writeNoteRecord(".hidden", harness.record(".hidden", "never read"));
    LogCapture log;
    harness.launch();

    EXPECT_EQ(names(harness.visibleControllers()), QStringList({"good"}));
    // Each skipped entry is reported with its full path inside the note folder.
    for (const char *skipped : {"empty", "garbage", "text", "array", "truncated", "subfolder"}) {
        const QString line = QStringLiteral("skipping %1/%2: not a note file")
                                 .arg(harness.env.noteFolder(), skipped);
        EXPECT_TRUE(log.contains(line)) << skipped;
    }
}

TEST(LocalLoadingBadInput, ValuesOfTheWrongTypeLeaveTheLayoutsProperty)
{
    AppHarness harness;
    QVariantMap plist = harness.record("typed", "typed");
    plist.insert(K::visible, QStringLiteral("YES")); // a string, read as its boolean value
    plist.insert(K::fontName, QStringLiteral("No Such Font Family 42"));
    plist.insert(K::fontSize, QStringLiteral("large"));
    plist.insert(K::fontColour, QByteArray("garbage"));
    plist.insert(K::origin, QByteArray("\x01\x02\x03"));
    plist.insert(K::colour, qint64(3));
    plist.insert(K::collapsed, QStringLiteral("maybe"));
    plist.insert(K::expandedHeight, QStringLiteral("tall"));
    harness.env.writeNoteRecord("typed", plist);
    harness.launch();

    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 1u);
    StickieWindowController *note = visible.front();
    // A freshly built controller supplies the default font and font colour that the bad values
    // must fall back to.
    StickieWindowController fresh(QStringLiteral("Stickie"));
    EXPECT_EQ(note->getText(), QStringLiteral("typed"));
    EXPECT_EQ(note->getFontName(), fresh.window()->textView()->font().family());
    EXPECT_EQ(note->getFontColour(), fresh.getFontColour());
    // A colour of the wrong type reads as empty rather than as a default colour name.
    EXPECT_EQ(note->getColour(), QString());
    EXPECT_FALSE(note->isCollapsed());
    // A height that is not a number reads as 0.
    EXPECT_EQ(note->expandedHeight(), 0.0f);
}

TEST(LocalLoadingBadInput, TextThatDoesNotDecryptOpensEmptyAndTheFileIsKept)
{
    struct Case {
        const char *name;
        QVariant text;
    };
    AppHarness harness;
    // A valid ciphertext of known text, from which the broken variants below are made.
    const QString valid = harness.app().encryptString("valid", AppDelegate::passphrase);
    // A valid ciphertext of bytes that are not UTF-8.
    const QString notUtf8 = QStringLiteral("h/rYM4FgalkAZ7J4nC17qQ==");
    const Case cases[] = {
        {"notBase64", QStringLiteral("this is not base64!")},
        {"lineBreak", valid.left(8) + u'\n' + valid.mid(8)},
        {"badPadding", valid.left(valid.size() - 1)},
        {"wrongLength", QStringLiteral("QUJD")},
        {"notUtf8", notUtf8},
        {"notAString", QByteArray("bytes")},
    };
    for (const Case &c : cases) {
        // The record starts with empty text, which is then replaced by the case's bad value.
        QVariantMap plist = harness.record(c.name, "");
        plist.insert(K::text, c.text);
        harness.env.writeNoteRecord(c.name, plist);
    }
    LogCapture log;
    harness.launch();

    const auto visible = harness.visibleControllers();
    // Every damaged note still opens, six in all, one per case.
    ASSERT_EQ(visible.size(), std::size(cases));
    for (StickieWindowController *note : visible)
        EXPECT_EQ(note->getText(), QString()) << note->stickieAutosaveName().toStdString();
    // The encrypted original survives the next save of the empty note.
    for (auto *note : visible)
        note->window()->setDocumentEdited(true);
    harness.runSavePass();
    for (const Case &c : cases) {
        // The kept copy is named from the file name with a leading dot and the suffix
        // .undecryptable, so notBase64 becomes .notBase64.undecryptable.
        const QString copy = QStringLiteral(".%1.undecryptable").arg(c.name);
        const auto kept = harness.env.readNoteRecord(copy);
        ASSERT_TRUE(kept) << c.name;
        // The copy holds the stored text value unchanged, so the original ciphertext is not lost
        // when the empty note is saved.
        EXPECT_EQ(kept->value(K::text), c.text) << c.name;
    }
}

TEST(LocalLoadingBadInput, UnsafeOrMissingNamesAreNeverUsedAsPaths)
{
    AppHarness harness;
    // Covers an empty name, path traversal, a path separator, a hidden name, the two dot entries
    // and a value that is not a string.
    const QVariant unsafe[] = {QString(), "../escape", "a/b", ".hidden", "..", ".", qint64(5)};
    QStringList files;
    for (const QVariant &name : unsafe) {
        // The file name ends with the current list size, 0 through 6, so each record gets its own
        // file.
        files.append(QStringLiteral("2026010112000%1").arg(files.size()));
        // The text is the name itself, so each note's text differs.
        QVariantMap plist = harness.record(QString(), name.toString());
        plist.insert(K::name, name);
        harness.env.writeNoteRecord(files.back(), plist);
    }
    QVariantMap unnamed = harness.record(QString(), "no name");
    unnamed.remove(K::name);
    // A record with no name key at all is added as an eighth case.
    files.append("unnamed");
    harness.env.writeNoteRecord(files.back(), unnamed);
    harness.launch();

    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), std::size(unsafe) + 1);
    for (StickieWindowController *note : visible)
        note->window()->setDocumentEdited(true);
    harness.runSavePass();
    // Each note went back to its own file: nothing outside the folder, no duplicate inside.
    files.sort();
    // The folder holds exactly the original files afterwards: none added inside it and none
    // written elsewhere.
    EXPECT_EQ(harness.env.noteFolderEntries(), files);
    // The traversal name must not have produced a file beside the note folder.
    EXPECT_FALSE(QFile::exists(harness.env.home() + "/Library/Application Support/escape"));
    for (const QString &file : files)
        EXPECT_EQ(harness.env.readNoteRecord(file)->value(K::name), QVariant(file));
}

TEST(LocalLoadingBadInput, RecordWithoutANameTakesAFreshOne)
{
    AppHarness harness;
    QVariantMap plist = harness.record(QString(), "from elsewhere");
    plist.remove(K::name);
    harness.launch();
    // The record goes straight into the running application instead of through a file.
    harness.app().implementStickieFromPlist(plist);
    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 2u);
    // The new name differs from that of the new note the launch opened.
    EXPECT_NE(visible.back()->stickieAutosaveName(), visible.front()->stickieAutosaveName());
    EXPECT_TRUE(visible.back()->stickieAutosaveName().startsWith(u'2'));
}

TEST(LocalLoadingBadInput, NoteFolderPathThatIsAFileOpensOneNewNote)
{
    AppHarness harness;
    // The parent folder exists, so the note folder path can be created as an empty file instead of
    // a folder.
    QDir(harness.env.home()).mkpath("Library/Application Support");
    QFile file(harness.env.noteFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LogCapture log;
    harness.launch();
    // With no folder to read, the launch opens one new note.
    EXPECT_EQ(harness.visibleControllers().size(), 1u);

    StickieWindowController *note = harness.visibleControllers().front();
    note->window()->setDocumentEdited(true);
    harness.runSavePass();
    EXPECT_TRUE(log.contains(QStringLiteral("No save location for note! Unable to save")));
    EXPECT_TRUE(note->isWindowEdited()); // tried again at the next pass
}

TEST(LocalLoadingBadInput, ReadOnlyNoteFolderStillOpensItsNotes)
{
    AppHarness harness;
    harness.env.writeNoteRecord("ro", harness.record("ro", "read only"));
    // Applies read-only permission to the note folder; the test is skipped where that cannot be
    // applied.
    ReadOnlyFolder readOnly(harness.env.noteFolder());
    if (!readOnly.applied())
        GTEST_SKIP() << "cannot make a folder read-only here";
    LogCapture log;
    harness.launch();
    StickieWindowController *note = harness.visibleControllers().front();
    EXPECT_EQ(note->getText(), QStringLiteral("read only"));
    note->window()->setDocumentEdited(true);
    harness.runSavePass();
    // The log line names the file that could not be written.
    EXPECT_TRUE(
        log.contains(QStringLiteral("usuccessful saving to %1/ro").arg(harness.env.noteFolder())));
    // The note stays edited, so it is tried again at the next pass.
    EXPECT_TRUE(note->isWindowEdited());
    // A failed save leaves only the original file, with nothing new beside it.
    EXPECT_EQ(harness.env.noteFolderEntries(), QStringList({"ro"}));
}

TEST(FocusStickieWithName, BringsTheNoteOfThatNameForward)
{
    AppHarness harness;
    harness.env.writeNoteRecord("a", harness.record("same", "first"));
    // A copy claiming the same name opens under its own file name, so focusing "same" brings
    // one note forward.
    harness.env.writeNoteRecord("b", harness.record("same", "second"));
    harness.env.writeNoteRecord("c", harness.record("other", "third"));
    harness.launch();
    // All notes are closed first, so only notes brought forward by name become visible.
    for (auto *note : harness.controllers())
        note->window()->close();
    harness.app().focusStickieWithName("same");
    ASSERT_EQ(names(harness.visibleControllers()), QStringList({"same"}));
    EXPECT_EQ(harness.visibleControllers().front()->getText(), QStringLiteral("first"));
    // The second record is found by its own file name, b, which it opened under.
    harness.app().focusStickieWithName("b");
    // An unknown name brings nothing forward and changes nothing.
    harness.app().focusStickieWithName("nobody");
    EXPECT_EQ(names(harness.visibleControllers()), QStringList({"same", "b"}));
}

TEST(LocalLoading, TheLastNoteOpenedBecomesKey)
{
    AppHarness harness;
    for (const char *name : {"1", "2", "3"})
        harness.env.writeNoteRecord(name, harness.record(name, name));
    harness.launch();
    const auto visible = harness.visibleControllers();
    ASSERT_EQ(names(visible), QStringList({"1", "2", "3"}));
    // Waits for the window system to activate the last window, since activation is asynchronous.
    EXPECT_TRUE(QTest::qWaitForWindowActive(visible.back()->window()));
    EXPECT_EQ(QApplication::activeWindow(), visible.back()->window());
    // The others never had the keyboard; they are as clear as any note that is not key.
    for (StickieWindowController *note : {visible[0], visible[1]})
        EXPECT_NEAR(note->window()->windowOpacity(), 0.97, 0.005); // kept in 8 bits
    EXPECT_EQ(visible.back()->window()->windowOpacity(), 1.0);
}

// Placing a loaded window moves it from the layout's frame; only a note whose file would now
// say something else is written again, so a thousand untouched notes are not rewritten at
// every launch. Every write replaces the file, and so its inode.
TEST(LocalLoading, OnlyNotesWhoseFileWouldChangeAreWrittenAtLaunch)
{
    AppHarness harness;
    harness.env.writeNoteRecord("saved", harness.record("saved", "saved by the app"));
    harness.launch();
    // Moving the window makes the next pass write a complete record for this note.
    harness.visibleControllers().front()->window()->move(70, 90);
    harness.runSavePass(); // the record now holds origin, relativePosition and winSize
    harness.quit();

    QVariantMap originOnly = harness.record("origin", "origin only");
    originOnly.insert(K::origin, KeyedArchive::archivePoint({40, 30}));
    QVariantMap farAway = harness.record("far", "off every screen");
    farAway.insert(K::origin, KeyedArchive::archivePoint({5000, -4000}));
    QVariantMap huge = harness.record("huge", "larger than every screen");
    huge.insert(K::relativePosition, KeyedArchive::archiveSize({0.1, 0.1}));
    huge.insert(K::winSize, KeyedArchive::archiveSize({90000, 300}));
    QVariantMap taken = harness.record("origin", "holds the name of another note");
    taken.insert(K::origin, KeyedArchive::archivePoint({40, 30}));
    QVariantMap unnamed = harness.record("x", "no name of its own");
    unnamed.remove(K::name);
    unnamed.insert(K::origin, KeyedArchive::archivePoint({40, 30}));
    // The saved note has an empty record here, meaning its file from the first launch is kept as
    // it is; each other case writes a record that placement or naming must change.
    const struct {
        const char *file;
        QVariantMap record;
        bool written;
    } cases[] = {
        {"saved", {}, false}, {"origin", originOnly, true}, {"far", farAway, true},
        {"huge", huge, true}, {"taken", taken, true},       {"unnamed", unnamed, true},
    };
    // Returns 0 when the file is missing, so a deleted file also counts as a change.
    const auto inode = [&](const char *file) {
        struct stat info {};
        const QString path = harness.env.noteFolder() + u'/' + QLatin1String(file);
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    std::map<QString, ino_t> before;
    for (const auto &note : cases) {
        if (!note.record.isEmpty())
            harness.env.writeNoteRecord(note.file, note.record);
        before[note.file] = inode(note.file);
    }
    // Relaunching reads every case at once; each note whose file would now say something else is
    // written again.
    harness.relaunch();

    ASSERT_EQ(harness.visibleControllers().size(), std::size(cases));
    for (const auto &note : cases)
        EXPECT_EQ(inode(note.file) != before.at(note.file), note.written) << note.file;

    // A record placed by its "origin" alone is written once, with every position key.
    const std::optional<QVariantMap> completed = harness.env.readNoteRecord("origin");
    ASSERT_TRUE(completed);
    EXPECT_TRUE(completed->contains(K::relativePosition));
    EXPECT_TRUE(completed->contains(K::winSize));
    // The inode after the one completing write; the next launch must leave the file untouched.
    const ino_t once = inode("origin");
    harness.quit();
    harness.relaunch();
    EXPECT_EQ(inode("origin"), once);
}

// A record without "text" is a note without text, titled so from the start.
TEST(LocalLoading, RecordWithoutTextIsTitledNoText)
{
    AppHarness harness;
    QVariantMap plist = harness.record("bare", "unused");
    plist.remove(K::text);
    harness.env.writeNoteRecord("bare", plist);
    harness.launch();

    const auto visible = harness.visibleControllers();
    ASSERT_EQ(visible.size(), 1u);
    // A record without a text key gets the title No text instead of an empty title.
    EXPECT_EQ(visible.front()->window()->title(), QStringLiteral("No text"));
    // The summary comes from the record alone, so a window is not needed to name such a note.
    EXPECT_EQ(harness.app().getSummaryForNote(plist), QStringLiteral("No text"));
}
