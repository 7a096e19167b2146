#include "FileDialogSavePanel.h"

#include <QFileDialog>

SavePanelResult FileDialogSavePanel::runModal(const QString &allowedFileType)
{
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.%1").arg(allowedFileType));
    dialog.setDefaultSuffix(allowedFileType);
    SavePanelResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted && !dialog.selectedFiles().isEmpty())
        result.path = dialog.selectedFiles().constFirst();
    return result;
}
