/*
 * Reads note records from the store in use and reopens a single note. getPlistsFromStoreInUse
 * chooses by the notesLoadedFrom setting: local reading, cloud reading, or an empty list for any
 * other value. The cloud reader needs a saved identity token and a key-value store, and it returns
 * every map element of the notes array, whether that note is shown or hidden. restoreStickie shows
 * all notes, then reuses the window that has the record's name or builds a new one. It marks the
 * window edited so that the next save records the note as open.
 */
#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/Beeper.h"
#include "platform/CloudAccount.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/NoteName.h"
#include "store/NoteSummary.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"

#include <QFile>

QString AppDelegate::getSummaryForNote(const QVariantMap &plist)
{
    // The summary's decryption callback uses whatever passphrase is current when the summary is
    // built.
    return NoteSummary::forRecord(
        plist, [this](const QString &encrypted) { return decryptString(encrypted, passphrase); });
}

QList<QVariantMap> AppDelegate::getPlistsFromStoreInUse()
{
    switch (defaults->integerForKey(DefaultsKey::notesLoadedFrom)) {
    case NoteStore::local:
        return getPlistsFromLocalStorage();
    case NoteStore::iCloud:
        return getClosedAndOpenPlistsFromiCloudStorage();
    default:
        return {};
    }
}

QList<QVariantMap> AppDelegate::getClosedAndOpenPlistsFromiCloudStorage()
{
    QList<QVariantMap> plists;
    // Only the saved token is checked here. Unlike getPlistsFromiCloudStorage, this reader neither
    // refreshes that token nor synchronizes the store.
    if (!defaults->objectForKey(DefaultsKey::ubiquityIdentityToken).isValid()) {
        Log::atVerbosity(1, QStringLiteral("we don't appear to be logged into iCloud"));
        return plists;
    }
    KeyValueStore *store = m_platform.cloud.defaultStore();
    if (!store) {
        Log::line(QStringLiteral("unable to obtain KV store"));
        return plists;
    }
    const QVariant notesArray = store->objectForKey(notesArrayKey);
    // A missing value, or a value that is not a list, gives an empty list.
    if (notesArray.typeId() != QMetaType::QVariantList)
        return plists;
    for (const QVariant &element : notesArray.toList()) {
        if (element.typeId() == QMetaType::QVariantMap)
            plists.append(element.toMap());
        else
            Log::line(QStringLiteral("skipping an element of notesArray: not a note record"));
    }
    return plists;
}

void AppDelegate::restoreStickie(const QVariantMap &plist)
{
    showAllStickies();
    const auto name = StickieRecord::nameIn(plist);
    StickieWindowController *existing = nullptr;
    // If two controllers share the name, the last one in windowControllers is used.
    if (name && windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (controller->stickieAutosaveName() == *name)
                existing = controller.get();
        }
    }
    if (existing) {
        // Two windows of one note would overwrite each other's saves.
        existing->showWindow();
    } else {
        implementStickieFromPlist(plist);
        // This relies on implementStickieFromPlist appending its controller, so back() is the note
        // just built.
        existing = windowControllers->back().get();
    }
    // The store still says closed until the note is saved as open.
    existing->window()->setDocumentEdited(true);
}
