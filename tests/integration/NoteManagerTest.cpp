/*
 * Integration tests for the note manager. The fixture writes note records into the harness's note
 * folder, launches the app and builds a StickieDataManager on it. Each test then shows the manager
 * and checks the table cells, the manager's matches, the files on disk, the note windows, alerts,
 * beeps and log lines. Tests drive the manager through cell and header clicks, keys, or direct
 * calls to its button actions with a row tag. Records must be written before launch, the manager
 * built after it, and showManager called before the table or matches are read.
 */
#include "AppHarness.h"
#include "BrowserTestSupport.h"
#include "LogCapture.h"

#include "app/ApplicationMenu.h"
#include "browsers/NoteBrowsers.h"
#include "browsers/StickieDataManager.h"
#include "browsers/ZB_ButtonTableCellView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;
using namespace browsers;

namespace {

// The text columns whose cells rowsOf compares, in this order; the delete and restore button
// columns are left out.
const QStringList shownColumns = {"name", "length", "colour"};

class NoteManager : public ::testing::Test
{
protected:
    // Each record goes into a file named after its own name value, so file and record agree;
    // writing comes first because the launch reads the folder, and any earlier manager is
    // replaced.
    void launchWith(const QList<QVariantMap> &records)
    {
        for (const QVariantMap &record : records)
            harness.env.writeNoteRecord(record.value(K::name).toString(), record);
        harness.launch();
        manager = std::make_unique<StickieDataManager>(harness.app());
    }

    // A record that is not visible, with its length set to the text's UTF-16 size: "second
    // closed\nnote text here" gives 13 + 1 + 14 = 28.
    QVariantMap closed(const QString &name, const QString &text, const QString &colour = "Blue")
    {
        QVariantMap record = harness.record(name, text, false);
        record.insert(K::colour, colour);
        record.insert(K::length, qint64(text.size()));
        return record;
    }

    // The name kept in each match, in table order; the misnamed-record test shows this is the file
    // name, not the name written inside the record.
    QStringList names() const
    {
        QStringList result;
        for (const QVariantMap &match : manager->matches)
            result.append(match.value(K::name).toString());
        return result;
    }

    BrowserTable &table() { return *manager->table(); }

    AppHarness harness;
    std::unique_ptr<StickieDataManager> manager;
};

} // namespace

// Only closed notes are listed: note 1 is open. A record without the visible key counts as closed,
// and a record with no colour or length shows empty cells. The summary is the first 20 characters
// with the line break shown as a space.
TEST_F(NoteManager, ListsTheClosedNotesOfTheFolderInListingOrder)
{
    QVariantMap noVisible = closed("3", "no visible key", "Green");
    noVisible.remove(K::visible);
    QVariantMap bare = harness.record("4", "bare", false);
    launchWith({closed("2", "second closed\nnote text here"), harness.record("1", "open"),
                noVisible, bare});
    // A dot file, a file that is not a property list, and a subfolder must all add no row.
    harness.env.writeNoteFile(".hidden", QByteArray("not even read"));
    // The explicit size keeps the leading NUL in the bytes, and the minus one drops the
    // terminator.
    static const char garbage[] = "\x00\x01 not a property list";
    harness.env.writeNoteFile("garbage", QByteArray(garbage, sizeof garbage - 1));
    QDir(harness.env.noteFolder()).mkdir("a folder");

    manager->showManager();

    EXPECT_TRUE(manager->mainWindow->isVisible());
    EXPECT_EQ(manager->mainWindow->windowTitle(), QStringLiteral("Note Manager"));
    EXPECT_EQ(rowsOf(table(), shownColumns),
              (QList<QStringList>{{"second closed note t", "28", "Blue"},
                                  {"no visible key", "14", "Green"},
                                  {"bare", "", ""}}));
    EXPECT_EQ(names(), QStringList({"2", "3", "4"}));
}

TEST_F(NoteManager, CellsOfRecordsWithValuesOfTheWrongTypeStayEmpty)
{
    struct Case {
        const char *what;
        QVariantMap record;
        QStringList cells;
    };
    const Case cases[] = {
        {"length as text", {{K::length, "12"}, {K::colour, "Red"}}, {"No text", "", "Red"}},
        {"colour as number", {{K::length, 3}, {K::colour, 7}}, {"No text", "3", ""}},
        {"text as number", {{K::text, 5}, {K::length, 2.5}}, {"", "", ""}},
        {"text as data", {{K::text, QByteArray("x")}, {K::length, true}}, {"", "", ""}},
        {"text not UTF-8",
         {{K::text, QString::fromLatin1(QByteArray("\xff\xfe").toBase64())}},
         {"", "", ""}},
    };
    QList<QVariantMap> records;
    // Pre-incremented, so the files are named "1" to "5" and the rows follow the order of the
    // cases.
    int file = 0;
    for (const Case &c : cases) {
        QVariantMap record = c.record;
        record.insert(K::name, QString::number(++file));
        record.insert(K::visible, false);
        records.append(record);
    }
    launchWith(records);
    manager->showManager();
    const QList<QStringList> rows = rowsOf(table(), shownColumns);
    // Asserted first, so the indexed loop below never reads past the rows.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows.at(int(i)), cases[i].cells) << cases[i].what;
}

TEST_F(NoteManager, WithoutLoadedNotesTheWindowStillComesUpEmpty)
{
    launchWith({closed("1", "closed")});
    // Set after launch, so the folder still holds a closed note, yet the manager must list
    // nothing.
    UserDefaults::standardUserDefaults().setInteger(NoteStore::noneLoaded,
                                                    DefaultsKey::notesLoadedFrom);
    manager->showManager();
    EXPECT_TRUE(manager->mainWindow->isVisible());
    EXPECT_EQ(manager->numberOfRowsInTableView(manager->mainTableView), 0);
}

TEST_F(NoteManager, TrashButtonDeletesTheFileAtOnceAndRebuildsTheList)
{
    launchWith({closed("1", "first"), closed("2", "second"), closed("3", "third")});
    manager->showManager();
    // Row 1 is the second row, which is note "2".
    clickCell(table(), 1, "delete");

    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + "/2"));
    EXPECT_TRUE(QFile::exists(harness.env.noteFolder() + "/1"));
    EXPECT_EQ(names(), QStringList({"1", "3"}));
    EXPECT_EQ(columnOf(table(), "name"), QStringList({"first", "third"}));
    // A deletion that succeeds raises no alert and no beep.
    EXPECT_TRUE(harness.platform.alerts.shown.empty());
    EXPECT_EQ(harness.platform.beeper.count, 0);
}

TEST_F(NoteManager, RestoreButtonOpensTheNoteAndDropsOnlyItsRow)
{
    launchWith({closed("1", "first"), closed("2", "second", "Pink")});
    manager->showManager();
    // Restoring opens a controller with the stored text and colour, but the file is rewritten only
    // by the next save pass.
    clickCell(table(), 1, "restore");

    const auto restored = controllersNamed(harness, "2");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_TRUE(restored.front()->window()->isVisible());
    EXPECT_EQ(restored.front()->getText(), QStringLiteral("second"));
    EXPECT_EQ(restored.front()->getColour(), QStringLiteral("Pink"));
    EXPECT_EQ(names(), QStringList({"1"}));
    // The file is left alone until the reopened note is saved as open.
    EXPECT_FALSE(harness.env.readNoteRecord("2")->value(K::visible).toBool());
    harness.runSavePass();
    EXPECT_TRUE(harness.env.readNoteRecord("2")->value(K::visible).toBool());
}

TEST_F(NoteManager, RestoringANoteThatHasAWindowBringsThatWindowForward)
{
    launchWith({harness.record("1", "open note"), closed("2", "other")});
    StickieWindowController *open = controllersNamed(harness, "1").front();
    // The save pass writes the closed note's file as not visible, so the manager lists note 1 even
    // though its controller still exists.
    open->window()->close(); // closed in this run: its controller stays
    harness.runSavePass();
    manager->showManager();
    ASSERT_EQ(names(), QStringList({"1", "2"}));

    // Tag 0 is note "1"; the existing controller must be reused, not duplicated.
    manager->tableViewNewRestoreMatchAction(0);
    EXPECT_EQ(controllersNamed(harness, "1"), std::vector({open}));
    EXPECT_TRUE(open->window()->isVisible());

    // A stale row of the same note, now open again, still gives no second window.
    manager->showManager();
    ASSERT_EQ(names(), QStringList({"1", "2"}));
    manager->tableViewNewRestoreMatchAction(0);
    EXPECT_EQ(controllersNamed(harness, "1"), std::vector({open}));
    harness.runSavePass();
    EXPECT_TRUE(harness.env.readNoteRecord("1")->value(K::visible).toBool());
}

TEST_F(NoteManager, DeletedNoteLeavesNoWindowThatWouldWriteItBack)
{
    launchWith({harness.record("1", "soon closed")});
    StickieWindowController *note = controllersNamed(harness, "1").front();
    note->window()->close();
    harness.runSavePass();
    manager->showManager();
    // The lingering controller must go with the file; the second save pass checks that nothing
    // writes the file back.
    manager->tableViewNewDeleteMatchAction(0);

    EXPECT_TRUE(controllersNamed(harness, "1").empty());
    harness.runSavePass();
    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + "/1"));
}

TEST_F(NoteManager, FailedDeletionsLogBeepAndRebuildTheList)
{
    launchWith({closed("1", "first"), closed("2", "second")});
    QFile::remove(harness.env.noteFolder() + "/2"); // deleted by someone else after the listing
    // The file the path-like names below point at; it must survive every failed deletion.
    harness.env.writeNoteFile("victim", QByteArray("<plist/>"));
    const QString folder = harness.env.noteFolder();
    struct Case {
        const char *what;
        QVariantMap record;
        QString location;
    };
    // When the name is usable, the message names the full path. When the name is missing, empty,
    // not a string or unsafe, it names only the folder.
    const Case cases[] = {
        {"already gone", closed("2", "second"), folder + "/2"},
        {"no name", withoutKey(closed("x", "t"), K::name), folder},
        {"empty name", closed("", "t"), folder},
        {"parent path", closed("../Notelark2/victim", "t"), folder},
        {"slash", closed("/", "t"), folder},
        {"leading dot", closed(".victim", "t"), folder},
        {"name as number", {{K::name, 1}}, folder},
    };
    // Argument 1 of each failureNotice signal is the message shown to the user.
    QSignalSpy notices(&harness.app(), &AppDelegate::failureNotice);
    for (const Case &c : cases) {
        LogCapture log;
        const int beeps = harness.platform.beeper.count;
        notices.clear();
        manager->permanentlyDeleteMatch(c.record);
        // A desktop often keeps the beep silent: the user is also told which and why.
        ASSERT_EQ(notices.size(), 1) << c.what;
        const QString told = notices.first().at(1).toString();
        const QString lead = c.location + " could not be deleted: ";
        // The lead must be followed by more than five characters, so a reason is actually given.
        EXPECT_TRUE(told.startsWith(lead) && told.size() > lead.size() + 5)
            << c.what << ": " << told.toStdString();
        EXPECT_TRUE(
            log.contains("Unable to delete stickie. The location of the file is: " + c.location))
            << c.what << ": " << log.lines().join(" | ").toStdString();
        EXPECT_EQ(harness.platform.beeper.count, beeps + 1) << c.what;
        // Every failure still rebuilds the list, and the rebuilt list drops "2" because its file
        // is gone.
        EXPECT_EQ(names(), QStringList({"1"})) << c.what;
    }
    EXPECT_TRUE(QFile::exists(folder + "/victim"));
    EXPECT_TRUE(QFile::exists(folder + "/1"));
}

TEST_F(NoteManager, ANoteWhoseRecordNamesAnotherPathIsDeletedByItsOwnFileName)
{
    harness.env.writeNoteFile("victim", QByteArray("<plist/>"));
    QVariantMap record = closed("../Notelark2/victim", "misnamed");
    // The file name differs from the name inside the record, and deletion must use the file name.
    harness.env.writeNoteRecord("20240101000000", record);
    harness.launch();
    manager = std::make_unique<StickieDataManager>(harness.app());
    manager->showManager();
    ASSERT_EQ(names(), QStringList({"20240101000000"}));
    manager->tableViewNewDeleteMatchAction(0);
    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + "/20240101000000"));
    EXPECT_TRUE(QFile::exists(harness.env.noteFolder() + "/victim"));
}

TEST_F(NoteManager, ButtonTagsOutsideTheListDoNothing)
{
    launchWith({closed("1", "only")});
    manager->showManager();
    const size_t windows = harness.controllers().size();
    // With one row, 1 is just past the end; the extremes check that out-of-range tags are
    // rejected.
    for (int tag : {-1, 1, 2, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        manager->tableViewNewDeleteMatchAction(tag);
        manager->tableViewNewRestoreMatchAction(tag);
    }
    EXPECT_EQ(names(), QStringList({"1"}));
    EXPECT_TRUE(QFile::exists(harness.env.noteFolder() + "/1"));
    EXPECT_EQ(harness.controllers().size(), windows);
}

TEST_F(NoteManager, KeyboardMovesTheSelectionTrashesAndRestores)
{
    launchWith({closed("1", "first"), closed("2", "second"), closed("3", "third")});
    manager->showManager();
    // Activating the window gives the table focus, and the key clicks below rely on that focus.
    QApplication::setActiveWindow(manager->mainWindow);
    EXPECT_EQ(QApplication::focusWidget(), manager->mainTableView.data());
    EXPECT_EQ(table().selectedRow(), 0);

    QTest::keyClick(manager->mainTableView, Qt::Key_Down);
    EXPECT_EQ(table().selectedRow(), 1);
    QTest::keyClick(manager->mainTableView, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + "/2"));
    EXPECT_EQ(names(), QStringList({"1", "3"}));

    EXPECT_EQ(table().selectedRow(), 1); // the next row is ready for the next key
    QTest::keyClick(manager->mainTableView, Qt::Key_Return);
    EXPECT_EQ(controllersNamed(harness, "3").size(), 1u);
    EXPECT_EQ(names(), QStringList({"1"}));
}

TEST_F(NoteManager, HeadersSortByTheirKeysAndAFreshListIsUnsorted)
{
    launchWith({closed("1", "banana", "Yellow"), closed("2", "apple pie", "Blue"),
                closed("3", "Cherry", "Red")});
    manager->showManager();
    struct Case {
        const char *column;
        QStringList names;
    };
    // Lengths are banana 6, Cherry 6, apple pie 9. Colours sort Blue, Red, Yellow, which gives 2,
    // 3, 1.
    const Case cases[] = {
        {"length", {"1", "3", "2"}}, // 6, 6, 9: equal keys keep their order
        {"length", {"2", "1", "3"}}, // the second click sorts the other way
        {"name", {"2", "1", "3"}},   // by the summary shown, ignoring case
        {"colour", {"2", "3", "1"}}, {"delete", {"2", "3", "1"}}, // button columns do not sort
    };
    for (const Case &c : cases) {
        clickHeader(table(), c.column);
        EXPECT_EQ(names(), c.names) << c.column;
    }
    // Showing the manager again rebuilds the list in listing order and clears the sort indicator.
    manager->showManager();
    EXPECT_EQ(names(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(manager->mainTableView->horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(NoteManager, CloudStoreListsItsClosedElementsAndDeletesThroughTheStore)
{
    launchWith({closed("shared", "local note of the same name")});
    MemoryKeyValueStore store;
    QVariantMap unnamed = closed("", "unnamed");
    unnamed.remove(K::name);
    // The open note "a" and the element that is not a record must give no row, while the element
    // without a name is still listed.
    useCloudStore(harness, store,
                  {closed("b", "cloud b"), harness.record("a", "open cloud"),
                   closed("shared", "cloud shared"), QVariant(QStringLiteral("not a record")),
                   unnamed});
    manager->showManager();
    EXPECT_EQ(columnOf(table(), "name"), QStringList({"cloud b", "cloud shared", "unnamed"}));

    // Row 1 is "cloud shared", and the local file of the same name must stay.
    manager->tableViewNewDeleteMatchAction(1);
    QStringList left;
    for (const QVariant &element : store.values.value("notesArray").toList())
        left.append(element.toMap().value(K::name).toString());
    // Only the matching element is removed. The others keep their order, and the non-record and
    // the unnamed element both read as an empty name.
    EXPECT_EQ(left, QStringList({"b", "a", "", ""}));
    EXPECT_TRUE(QFile::exists(harness.env.noteFolder() + "/shared"));
    EXPECT_EQ(columnOf(table(), "name"), QStringList({"cloud b", "unnamed"}));

    LogCapture log;
    manager->tableViewNewDeleteMatchAction(1); // no name to find it by
    EXPECT_TRUE(log.contains("Unable to delete stickie. The location of the file is: "
                             "notesArray/(null)"));
    EXPECT_EQ(harness.platform.beeper.count, 1);
    EXPECT_EQ(columnOf(table(), "name"), QStringList({"cloud b", "unnamed"}));

    // Nothing is written to the store while a load's embargo holds.
    harness.app().implementingUpdateFromiCloud = true;
    const int writes = store.writes;
    manager->tableViewNewDeleteMatchAction(0);
    EXPECT_EQ(store.writes, writes);
    EXPECT_EQ(harness.platform.beeper.count, 2);
    EXPECT_EQ(columnOf(table(), "name"), QStringList({"cloud b", "unnamed"}));
}

TEST_F(NoteManager, CloudStoreWithoutAKnownAccountListsNothing)
{
    launchWith({closed("1", "local")});
    MemoryKeyValueStore store;
    useCloudStore(harness, store, {closed("b", "cloud b")});
    // With the account token gone the store is not read; verbosity 1 lets the reason reach the
    // log.
    UserDefaults::standardUserDefaults().removeObjectForKey(DefaultsKey::ubiquityIdentityToken);
    UserDefaults::standardUserDefaults().setInteger(1, DefaultsKey::verbosity);
    LogCapture log;
    manager->showManager();
    EXPECT_EQ(manager->matches.size(), 0);
    EXPECT_TRUE(log.contains("we don't appear to be logged into iCloud"));
}

TEST_F(NoteManager, OpensFromTheMenuAndItsImagesFollowThePalette)
{
    harness.launch();
    NoteBrowsers browsers(harness.app());
    QAction *command = harness.app().applicationMenu().noteManagerAction;
    // The command is also added to each note window's actions, so the shortcut works while a note
    // has focus.
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    EXPECT_TRUE(harness.visibleControllers().front()->window()->actions().contains(command));
    command->trigger();
    EXPECT_TRUE(browsers.noteManager.mainWindow->isVisible());

    // At scale 2.0 each template image is 30 by 30. Every fully opaque pixel must be exactly the
    // requested colour, and more than 60 such pixels must be drawn.
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::white)}) {
        for (const char *name : {"SidebarTrash", "SidebarRestore"}) {
            const QImage image = ZB_ButtonTableCellView::templateImage(name, colour, 2.0).toImage();
            ASSERT_EQ(image.size(), QSize(30, 30)) << name;
            int painted = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 255) {
                        ++painted;
                        EXPECT_EQ(pixel.rgb(), colour.rgb()) << name;
                    }
                }
            }
            EXPECT_GT(painted, 60) << name << " drew nothing";
        }
    }
}
