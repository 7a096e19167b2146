#include "FileDialogSavePanel.h"

#include <QFileDialog>

SavePanelResult FileDialogSavePanel::runModal(const QString &allowedFileType)
{
    QFileDialog dialog;
    configure(dialog, allowedFileType);
    SavePanelResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted && !dialog.selectedFiles().isEmpty())
        result.path = dialog.selectedFiles().constFirst();
    return result;
}

void FileDialogSavePanel::configure(QFileDialog &dialog, const QString &allowedFileType)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.%1").arg(allowedFileType));
    dialog.setDefaultSuffix(allowedFileType);
}
