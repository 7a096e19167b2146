#pragma once

#include "SavePanel.h"

class FileDialogSavePanel : public SavePanel
{
public:
    SavePanelResult runModal(const QString &allowedFileType) override;
};
