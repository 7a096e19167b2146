#pragma once

#include "import/NoteImporter.h"

#include <memory>
#include <vector>

// Every app we import from, looking where it keeps its notes for the current user.
class ImportSources
{
public:
    static std::vector<std::unique_ptr<NoteImporter>> all();
    // The importer whose key is `key`, or none.
    static std::unique_ptr<NoteImporter> named(const QString &key);
    // "xpad, gnote, …" for messages.
    static QString keys();
};
