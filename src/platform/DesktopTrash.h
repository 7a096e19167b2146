#pragma once

#include <QString>

#include <optional>

// The desktop's Trash (freedesktop.org's layout, which file managers keep): files moved
// there can be put back where they were from any file manager.
class DesktopTrash
{
public:
    // Moves the file into the Trash of its disk. The path it has there, or nullopt with the
    // reason in `error`; then the file is where it was.
    static std::optional<QString> moveToTrash(const QString &path, QString *error);
    // Empties one entry: the file in the Trash and the record of where it came from.
    static void remove(const QString &pathInTrash);
};
