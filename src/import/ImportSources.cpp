/*
 * Lists every importer in a fixed order that decides the order of sources and keys. all() builds
 * new importer objects on each call, and named() and keys() both call it, so each call works on a
 * fresh set. The two Tomboy entries are one class with the two configurations from gnote() and
 * tomboy().
 */
#include "ImportSources.h"

#include "import/GnomeStickyNotesImporter.h"
#include "import/IndicatorStickynotesImporter.h"
#include "import/KNotesImporter.h"
#include "import/MintStickyImporter.h"
#include "import/TomboyImporter.h"
#include "import/XpadImporter.h"

#include <QStringList>

std::vector<std::unique_ptr<NoteImporter>> ImportSources::all()
{
    std::vector<std::unique_ptr<NoteImporter>> sources;
    sources.push_back(std::make_unique<XpadImporter>());
    sources.push_back(std::make_unique<TomboyImporter>(TomboyImporter::gnote()));
    sources.push_back(std::make_unique<TomboyImporter>(TomboyImporter::tomboy()));
    sources.push_back(std::make_unique<MintStickyImporter>());
    sources.push_back(std::make_unique<IndicatorStickynotesImporter>());
    sources.push_back(std::make_unique<GnomeStickyNotesImporter>());
    sources.push_back(std::make_unique<KNotesImporter>());
    return sources;
}

std::unique_ptr<NoteImporter> ImportSources::named(const QString &key)
{
    // The first importer whose key matches is moved out of the temporary list; the others are
    // destroyed when the function returns.
    for (auto &source : all()) {
        if (source->key() == key)
            return std::move(source);
    }
    return nullptr;
}

QString ImportSources::keys()
{
    QStringList keys;
    for (const auto &source : all())
        keys.append(source->key());
    // Keys appear in all()'s order, for example "xpad, gnote, …".
    return keys.join(QStringLiteral(", "));
}
