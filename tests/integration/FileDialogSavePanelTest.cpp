#include "platform/FileDialogSavePanel.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileDialogSavePanel, NameTypedWithoutTheExtensionGetsIt)
{
    struct Case {
        const char *typed;
        const char *chosen;
    };
    const Case cases[] = {
        {"notes", "notes.txt"}, {"notes.txt", "notes.txt"}, {"ideas.md", "ideas.md"}};
    QTemporaryDir folder;
    for (const Case &c : cases) {
        QFileDialog dialog(nullptr, QString(), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        FileDialogSavePanel::configure(dialog, QStringLiteral("txt"));
        dialog.selectFile(QString::fromUtf8(c.typed));
        ASSERT_EQ(dialog.selectedFiles().size(), 1) << c.typed;
        EXPECT_EQ(dialog.selectedFiles().constFirst(), folder.filePath(QString::fromUtf8(c.chosen)))
            << c.typed;
    }
}
