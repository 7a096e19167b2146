#pragma once

#include "platform/PropertyList.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Reads many note files at once, on every core: a folder of thousands of notes is read at
// every start, and parsing them one after another would keep the first window waiting.
class NoteFileReader
{
public:
    // Hands each file's record to `take` on the calling thread, in the order of the paths, as
    // soon as it and every one before it are read; nullopt for a file that is not a
    // property-list dictionary. The later files are read meanwhile. A selection leaves out the
    // keys its reader does not need.
    using Taker = std::function<void(qsizetype index, std::optional<QVariantMap> &&record)>;
    static void readInOrder(const QStringList &paths, const Taker &take,
                            const std::optional<PropertyList::Selection> &selection = std::nullopt);
};
