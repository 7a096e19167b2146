#include "AppHarness.h"
#include "BrowserTestSupport.h"
#include "Eventually.h"
#include "LogCapture.h"
#include "OtherMachine.h"

#include "browsers/NoteSearchManager.h"
#include "browsers/StickieDataManager.h"
#include "cloud/CloudAccountFile.h"
#include "cloud/SyncedCloudAccount.h"
#include "platform/KeyValueStore.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace browsers;

namespace {

constexpr int patience = 5000; // milliseconds for a change to travel through the folder

} // namespace

// The browsers over the real cloud store, signed in to a synced folder shared with another
// machine.
class BrowsersOnTheCloudStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CloudAccountSettings settings;
        settings.location = m_sync.path();
        ASSERT_TRUE(
            CloudAccountFile(harness.env.configFolder() + "/account.plist").write(settings));
    }

    void launch()
    {
        account = std::make_unique<SyncedCloudAccount>(
            CloudAccountFile(harness.env.configFolder() + "/account.plist"));
        harness.platform.cloud.forwardTo(*account);
        harness.launch(NoteStore::iCloud);
    }

    QVariantMap closed(const QString &name, const QString &text)
    {
        return harness.record(name, text, false);
    }

    QTemporaryDir m_sync;
    AppHarness harness;
    std::unique_ptr<SyncedCloudAccount> account;
};

TEST_F(BrowsersOnTheCloudStore, TrashDeletesFromTheStoreAndTheOtherMachineLeavingLocalFilesAlone)
{
    OtherMachine other(m_sync.path());
    other.save(harness.record("open", "open on both"));
    other.save(closed("gone", "deleted soon"));
    other.save(closed("kept", "closed, kept"));
    harness.env.writeNoteRecord("gone", closed("gone", "a local note of the same name"));
    launch();
    ASSERT_EVENTUALLY_EQ_WITHIN(controllersNamed(harness, "open").size(), size_t(1), patience);
    harness.platform.scheduler.advanceBy(0.5); // the load's embargo ends

    StickieDataManager manager(harness.app());
    manager.showManager();
    ASSERT_EQ(columnOf(*manager.table(), "name"), QStringList({"deleted soon", "closed, kept"}));
    manager.tableViewNewDeleteMatchAction(0);

    EXPECT_EQ(columnOf(*manager.table(), "name"), QStringList({"closed, kept"}));
    EXPECT_TRUE(QFile::exists(harness.env.noteFolder() + "/gone"));
    ASSERT_EVENTUALLY_EQ_WITHIN(other.names(), QStringList({"open", "kept"}), patience);
    EXPECT_EQ(harness.platform.beeper.count, 0);

    // The search reads the same store: the deleted note is not found, the kept one is.
    NoteSearchManager search(harness.app());
    search.showManager();
    search.searchField->setText("closed");
    EXPECT_EQ(rowsOf(*search.table(), {"name", "closed"}),
              (QList<QStringList>{{"closed, kept", "YES"}}));
}

namespace {

QStringList cloudNames(AppHarness &harness)
{
    QStringList names;
    KeyValueStore *store = harness.platform.cloud.defaultStore();
    for (const QVariant &element : store->objectForKey("notesArray").toList())
        names.append(element.toMap().value("name").toString());
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

TEST_F(BrowsersOnTheCloudStore, ADeletedNoteGoesToTheTrashAndUndoPutsItBackOnEveryMachine)
{
    OtherMachine other(m_sync.path());
    other.save(harness.record("open", "open on both"));
    other.save(closed("gone", "deleted soon"));
    launch();
    ASSERT_EVENTUALLY_EQ_WITHIN(controllersNamed(harness, "open").size(), size_t(1), patience);
    harness.platform.scheduler.advanceBy(0.5); // the load's embargo ends
    StickieDataManager manager(harness.app());
    manager.showManager();
    manager.tableViewNewDeleteMatchAction(0);

    // Written as a note file first, which the Trash keeps; the note folder is left as it was.
    const QString trashed = harness.env.home() + "/.local/share/Trash/files/gone";
    const auto file = PropertyList::dictionaryWithContentsOfFile(trashed);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value("text"), closed("gone", "deleted soon").value("text"));
    EXPECT_EQ(file->value("visible"), QVariant(true));
    EXPECT_FALSE(QFile::exists(harness.env.noteFolder() + "/gone"));
    ASSERT_EVENTUALLY_EQ_WITHIN(other.names(), QStringList({"open"}), patience);

    manager.undoDeletion();
    EXPECT_EQ(sorted(cloudNames(harness)), QStringList({"gone", "open"}));
    EXPECT_EQ(columnOf(*manager.table(), "name"), QStringList({"deleted soon"}));
    EXPECT_FALSE(QFile::exists(trashed));
    ASSERT_EVENTUALLY_EQ_WITHIN(sorted(other.names()), QStringList({"gone", "open"}), patience);
    EXPECT_EQ(other.sortedTexts(), QStringList({"deleted soon", "open on both"}));
}

// The other machine wrote the note again after the deletion reached it: Undo keeps that
// note, and the deleted text stays in the Trash.
TEST_F(BrowsersOnTheCloudStore, UndoKeepsANoteWrittenAgainOnAnotherMachineMeanwhile)
{
    OtherMachine other(m_sync.path());
    other.save(closed("gone", "deleted soon"));
    launch();
    harness.platform.scheduler.advanceBy(0.5);
    StickieDataManager manager(harness.app());
    ASSERT_EVENTUALLY_WITHIN((manager.showManager(), manager.matches.size() == 1), patience);
    manager.tableViewNewDeleteMatchAction(0);
    ASSERT_EVENTUALLY_EQ_WITHIN(other.names(), QStringList(), patience);
    other.save(closed("gone", "written again elsewhere"));
    ASSERT_EVENTUALLY_EQ_WITHIN(cloudNames(harness), QStringList({"gone"}), patience);

    manager.undoDeletion();
    EXPECT_EQ(columnOf(*manager.table(), "name"), QStringList({"written again elsewh"}));
    EXPECT_TRUE(QFile::exists(harness.env.home() + "/.local/share/Trash/files/gone"));
    EXPECT_EQ(other.texts(), QStringList({"written again elsewhere"}));
}
