#include "PreferencesFixture.h"

#include "Eventually.h"
#include "QStringPrinter.h"
#include "note/StickieWindowController.h"
#include "prefs/ImportDialog.h"
#include "prefs/RestoreDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

const QString fixtures = QStringLiteral(NOTELARK_FIXTURES "/import");

QStringList rowsOf(const QWidget *dialog)
{
    QStringList rows;
    const auto *list = dialog->findChild<QListWidget *>("choiceList");
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    return rows;
}

QString resultOf(const QWidget *dialog)
{
    return dialog->findChild<QLabel *>("resultLabel")->text();
}

class BringNotesDialogs : public PreferencesFixture
{
protected:
    QString latestBackup() const
    {
        return preferences->findChild<QLabel *>("latestBackupLabel")->text();
    }
};

TEST_F(BringNotesDialogs, ImportListsEachAppWithItsCountAndBringsTheTickedOnes)
{
    const QString pads = harness.env.home() + "/.config/xpad";
    QDir().mkpath(pads);
    for (const QString &name : QDir(fixtures + "/xpad/typical").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures + "/xpad/typical/" + name, pads + u'/' + name));
    launch();
    const size_t before = harness.visibleControllers().size();

    ImportDialog *dialog = preferences->openImportDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(rowsOf(dialog), QStringList{"Xpad: 4 notes"});
    dialog->importChecked();
    EXPECT_EQ(resultOf(dialog), "Xpad: 3 notes imported");
    ASSERT_EVENTUALLY_EQ(harness.visibleControllers().size(), before + 2);
    dialog->importChecked();
    EXPECT_EQ(resultOf(dialog), "Xpad: 0 notes imported, 3 already imported");
    dialog->close();
}

TEST_F(BringNotesDialogs, PreferencesShowTheLatestBackupAndRestoreBringsItsNotesBack)
{
    harness.env.writeNoteRecord("2026110101", harness.record("2026110101", "backed up", false));
    openWindows();
    preferences->showLatestBackup();
    EXPECT_EQ(latestBackup(), "No backup yet");
    QSignalSpy finished(&harness.app(), &AppDelegate::backupFinished);
    harness.launch();
    ASSERT_EVENTUALLY(finished.size() == 1);
    EXPECT_TRUE(latestBackup().startsWith("Latest backup: ")) << latestBackup().toStdString();
    EXPECT_TRUE(latestBackup().contains("1 note")) << latestBackup().toStdString();

    RestoreDialog *dialog = preferences->openRestoreDialog();
    ASSERT_EQ(rowsOf(dialog).size(), 1);
    dialog->selectRow(0);
    dialog->restoreSelected();
    EXPECT_TRUE(resultOf(dialog).startsWith("1 note restored from "))
        << resultOf(dialog).toStdString();
    // The note it backed up is still there, and the restored copy beside it.
    EXPECT_TRUE(harness.env.readNoteRecord("2026110101"));
    EXPECT_EQ(harness.env.noteFolderEntries().size(), 2);
    dialog->close();
}

} // namespace
