#pragma once

#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

// Reads many note files at once, on every core: a folder of thousands of notes is read at
// every start, and parsing them one after another would keep the first window waiting.
class NoteFileReader
{
public:
    // One result per path, in the order of the paths; nullopt for a file that is not a
    // property-list dictionary.
    static std::vector<std::optional<QVariantMap>> readAll(const QStringList &paths);
};
