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

namespace {

const QString notesArrayKey = QStringLiteral("notesArray");

std::optional<QString> nameOf(const QVariantMap &plist)
{
    return StickieRecord::fromPlist(plist).name;
}

} // namespace

QString AppDelegate::getSummaryForNote(const QVariantMap &plist)
{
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

bool AppDelegate::deleteStickieFromStore(const QVariantMap &plist)
{
    // The cloud array is the note's only home there: a local file of the same name belongs to
    // another note.
    if (defaults->integerForKey(DefaultsKey::notesLoadedFrom) == NoteStore::iCloud)
        return deleteStickieFromiCloudStorage(plist);
    return deleteStickieFromLocalStorage(plist);
}

bool AppDelegate::deleteStickieFromLocalStorage(const QVariantMap &plist)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull()) {
        failedToDelete(QStringLiteral("(null)"), tr("the note folder cannot be had"));
        return false;
    }
    const auto name = nameOf(plist);
    // A name that is not a plain file name would reach outside the note folder.
    if (!name || !NoteName::isSafe(*name)) {
        failedToDelete(folder, tr("the note has no name that stays inside the note folder"));
        return false;
    }
    const QString path = folder + u'/' + *name;
    QFile file(path);
    if (!file.remove()) {
        failedToDelete(path, file.errorString());
        return false;
    }
    dropControllersNamed(*name);
    return true;
}

bool AppDelegate::deleteStickieFromiCloudStorage(const QVariantMap &plist)
{
    const auto name = nameOf(plist);
    KeyValueStore *store = m_platform.cloud.defaultStore();
    // While a load's embargo holds, nothing may be written to the store.
    if (!name || name->isEmpty() || !store || implementingUpdateFromiCloud) {
        failedToDelete(notesArrayKey + u'/' + name.value_or(QStringLiteral("(null)")),
                       implementingUpdateFromiCloud ? tr("the notes are being reloaded")
                                                    : tr("the sync store cannot be reached"));
        return false;
    }
    QVariantList notes = store->objectForKey(notesArrayKey).toList();
    const qsizetype before = notes.size();
    notes.removeIf([&name](const QVariant &element) { return nameOf(element.toMap()) == name; });
    if (notes.size() == before) {
        failedToDelete(notesArrayKey + u'/' + *name, tr("the sync store does not hold it"));
        return false;
    }
    store->setObject(notes, notesArrayKey);
    dropControllersNamed(*name);
    return true;
}

void AppDelegate::failedToDelete(const QString &location, const QString &reason)
{
    Log::line(
        QStringLiteral("Unable to delete stickie. The location of the file is: %1").arg(location));
    m_platform.beeper.beep();
    emit failureNotice(tr("The note could not be deleted"),
                       tr("%1 could not be deleted: %2").arg(location, reason));
}

// A deleted note keeps no window: a closed one kept for this run, or a stale one, would write
// the note back at its next save.
void AppDelegate::dropControllersNamed(const QString &name)
{
    if (!windowControllers)
        return;
    std::erase_if(*windowControllers, [&name](const auto &controller) {
        return controller->stickieAutosaveName() == name;
    });
}

void AppDelegate::restoreStickie(const QVariantMap &plist)
{
    const auto name = nameOf(plist);
    StickieWindowController *existing = nullptr;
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
        existing = windowControllers->back().get();
    }
    // The store still says closed until the note is saved as open.
    existing->window()->setDocumentEdited(true);
}
