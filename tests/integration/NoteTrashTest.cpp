// Deleting from the note manager moves the note to the desktop's Trash of the test's HOME,
// from where Undo, or a file manager, puts it back.

#include "AppHarness.h"
#include "BrowserTestSupport.h"
#include "LogCapture.h"
#include "ReadOnlyFolder.h"

#include "browsers/StickieDataManager.h"
#include "platform/PropertyList.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace K = StickiePlistKey;
using namespace browsers;

namespace {

class NoteTrash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both notes are written before launch, so the app finds them at start-up and the
        // manager's table lists them as "first" and "second".
        harness.env.writeNoteRecord("1", harness.record("1", "first", false));
        harness.env.writeNoteRecord("2", harness.record("2", "second", false));
        harness.launch();
        manager = std::make_unique<StickieDataManager>(harness.app());
        manager->showManager();
    }

    // The Trash follows the freedesktop layout: the moved file goes under files/ and a matching
    // .trashinfo under info/ records its original Path.
    QString trash() const { return harness.env.home() + "/.local/share/Trash"; }
    QString noteFile(const QString &name) const { return harness.env.noteFolder() + '/' + name; }
    // A missing or unreadable file yields an empty array, so a comparison with stored bytes fails
    // instead of throwing.
    QByteArray bytesOf(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // An empty string means the deletion bar is hidden; a visible bar returns its label, whether
    // success or error text.
    QString barText() const
    {
        const auto *bar = manager->mainWindow->findChild<QWidget *>("deletionBar");
        return bar->isVisible() ? manager->mainWindow->findChild<QLabel *>("deletionLabel")->text()
                                : QString();
    }
    // Undo counts as offered only when the bar shows a message and the undo button is visible too,
    // so an error message alone is not enough.
    bool undoOffered() const
    {
        return !barText().isEmpty() &&
               manager->mainWindow->findChild<QAbstractButton *>("undoButton")->isVisible();
    }
    // Ctrl+Z in the manager window, as the user presses it.
    void pressUndo()
    {
        // The window is made active first so the Ctrl+Z shortcut reaches the manager.
        QApplication::setActiveWindow(manager->mainWindow);
        QTest::keyClick(manager->mainTableView, Qt::Key_Z, Qt::ControlModifier);
    }

    AppHarness harness;
    std::unique_ptr<StickieDataManager> manager;
};

} // namespace

TEST_F(NoteTrash, TheDeleteKeyMovesTheNoteToTheTrashAndUndoPutsItBackWithinTenSeconds)
{
    const QByteArray stored = bytesOf(noteFile("1"));
    QTest::keyClick(manager->mainTableView, Qt::Key_Delete); // the first row is selected

    EXPECT_FALSE(QFile::exists(noteFile("1")));
    EXPECT_EQ(columnOf(*manager->table(), "name"), QStringList({"second"}));
    EXPECT_EQ(barText(), "Note deleted");
    EXPECT_TRUE(undoOffered());
    // The Trash holds the note as a note file that opens when put back, and where it came from.
    const auto trashed = PropertyList::dictionaryWithContentsOfFile(trash() + "/files/1");
    ASSERT_TRUE(trashed);
    EXPECT_EQ(trashed->value(K::text), harness.record("1", "first").value(K::text));
    EXPECT_EQ(trashed->value(K::visible), QVariant(true));
    EXPECT_TRUE(bytesOf(trash() + "/info/1.trashinfo").contains("Path=" + noteFile("1").toUtf8()));
    // A successful deletion makes no beep; the unwritable-Trash test expects exactly one.
    EXPECT_EQ(harness.platform.beeper.count, 0);

    // At 9.9 seconds the clock is still inside the ten seconds the test name gives, so undo must
    // still work.
    harness.platform.scheduler.advanceBy(9.9);
    pressUndo();
    EXPECT_EQ(bytesOf(noteFile("1")), stored); // closed, as it was
    EXPECT_FALSE(QFile::exists(trash() + "/files/1"));
    EXPECT_FALSE(QFile::exists(trash() + "/info/1.trashinfo"));
    EXPECT_EQ(columnOf(*manager->table(), "name"), QStringList({"first", "second"}));
    EXPECT_TRUE(barText().isEmpty());

    // Once the time is up the note stays in the Trash.
    manager->tableViewNewDeleteMatchAction(1);
    // Row 1 is "second" again after the undo; advancing by exactly undoPeriod ends its undo offer.
    harness.platform.scheduler.advanceBy(StickieDataManager::undoPeriod);
    EXPECT_FALSE(undoOffered());
    // Ctrl+Z after the period has no deletion to undo, so note 2 stays in the Trash.
    pressUndo();
    EXPECT_FALSE(QFile::exists(noteFile("2")));
    EXPECT_TRUE(QFile::exists(trash() + "/files/2"));
}

TEST_F(NoteTrash, UndoPutsBackTheLatestDeletionFirst)
{
    // Rows shift after each deletion, so index 0 removes "first" and then "second".
    manager->tableViewNewDeleteMatchAction(0);
    manager->tableViewNewDeleteMatchAction(0);
    EXPECT_TRUE(manager->matches.isEmpty());
    // Undo works last-in first-out: the first call restores "second" and the second call restores
    // "first".
    manager->undoDeletion();
    EXPECT_TRUE(QFile::exists(noteFile("2")));
    EXPECT_FALSE(QFile::exists(noteFile("1")));
    EXPECT_TRUE(undoOffered()); // the first deletion is still on offer
    manager->undoDeletion();
    EXPECT_TRUE(QFile::exists(noteFile("1")));
    EXPECT_FALSE(undoOffered());
}

TEST_F(NoteTrash, ANotePutBackFromTheTrashByAFileManagerOpensAtTheNextLaunch)
{
    manager->tableViewNewDeleteMatchAction(0);
    // What a file manager's Restore does.
    ASSERT_TRUE(QFile::rename(trash() + "/files/1", noteFile("1")));
    QFile::remove(trash() + "/info/1.trashinfo");
    // Undo after that finds the note back and leaves it alone.
    manager->undoDeletion();
    EXPECT_TRUE(QFile::exists(noteFile("1")));
    // The manager was built on harness.app(), so it is released before the app quits.
    manager.reset();
    harness.quit();
    harness.relaunch();

    // Exactly one window for note 1 shows that the external restore and the later undo did not
    // leave a duplicate.
    const auto reopened = controllersNamed(harness, "1");
    ASSERT_EQ(reopened.size(), size_t(1));
    EXPECT_TRUE(reopened.front()->window()->isVisible());
    EXPECT_EQ(reopened.front()->getText(), "first");
}

TEST_F(NoteTrash, AnUnwritableTrashLeavesTheNoteWhereItWas)
{
    // The Trash folder is created first so that it exists to be made read-only, and the app cannot
    // simply create it.
    ASSERT_TRUE(QDir().mkpath(trash()));
    const ReadOnlyFolder readOnly(trash());
    if (!readOnly.applied())
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QByteArray stored = bytesOf(noteFile("1"));
    LogCapture log;
    manager->tableViewNewDeleteMatchAction(0);

    EXPECT_EQ(bytesOf(noteFile("1")), stored);
    EXPECT_EQ(columnOf(*manager->table(), "name"), QStringList({"first", "second"}));
    EXPECT_TRUE(
        log.contains("Unable to delete stickie. The location of the file is: " + noteFile("1")))
        << log.lines().join(" | ").toStdString();
    // The reason message must be the first log line, ahead of the "Unable to delete stickie" line
    // checked above.
    EXPECT_TRUE(log.lines().first().startsWith("the note stays where it was, as it cannot be "
                                               "moved to the Trash: "))
        << log.lines().join(" | ").toStdString();
    EXPECT_EQ(harness.platform.beeper.count, 1);
    EXPECT_TRUE(barText().startsWith("Could not delete the note: ")) << barText().toStdString();
    EXPECT_FALSE(undoOffered());
}
