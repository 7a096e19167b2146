#include "FileDialogFolderChooser.h"

#include "AboveEveryWindow.h"

#include <QCoreApplication>
#include <QFileDialog>

std::optional<QString> FileDialogFolderChooser::chooseFolder(const QString &startFolder)
{
    QFileDialog dialog(nullptr,
                       QCoreApplication::translate("FileDialogFolderChooser", "Synced Folder"),
                       startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const AboveEveryWindow above(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
