#include "FileDialogFolderChooser.h"

#include <QFileDialog>

std::optional<QString> FileDialogFolderChooser::chooseFolder(const QString &startFolder)
{
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Synced Folder"), startFolder);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
