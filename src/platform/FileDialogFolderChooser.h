#pragma once

#include "FolderChooser.h"

class FileDialogFolderChooser : public FolderChooser
{
public:
    std::optional<QString> chooseFolder(const QString &startFolder) override;
};
