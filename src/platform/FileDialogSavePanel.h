#pragma once

#include "SavePanel.h"

class QFileDialog;

class FileDialogSavePanel : public SavePanel
{
public:
    SavePanelResult runModal(const QString &allowedFileType) override;

    // A save dialog for one file type: a name typed without the extension gets it.
    static void configure(QFileDialog &dialog, const QString &allowedFileType);
};
