#pragma once

#include <QString>

#include <optional>

// The folder chooser: the chosen folder's path, nullopt when the user cancels.
class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    virtual std::optional<QString> chooseFolder(const QString &startFolder) = 0;
};
