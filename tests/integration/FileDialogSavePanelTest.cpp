#include "platform/FileDialogSavePanel.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileDialogSavePanel, EveryNameChosenEndsInTheExtension)
{
    struct Case {
        const char *typed;
        const char *chosen;
    };
    const Case cases[] = {
        {"notes", "notes.txt"},
        {"notes.txt", "notes.txt"},
        {"ideas.md", "ideas.md.txt"},
        {"notes.v2", "notes.v2.txt"},
        // Extensions are matched without regard to case.
        {"SHOUT.TXT", "SHOUT.TXT"},
        // A trailing dot is not doubled.
        {"a.", "a.txt"},
        // A name that is only the extension already ends in it.
        {".txt", ".txt"},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        QFileDialog dialog(nullptr, QString(), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        FileDialogSavePanel::configure(dialog,
                                       {QStringLiteral("txt"), QString(), QString(), QString()});
        dialog.selectFile(QString::fromUtf8(c.typed));
        EXPECT_EQ(FileDialogSavePanel::chosenFile(dialog, QStringLiteral("txt")),
                  folder.filePath(QString::fromUtf8(c.chosen)))
            << c.typed;
    }
}
