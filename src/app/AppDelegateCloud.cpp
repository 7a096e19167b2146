/*
 * Loads the notes from the cloud key-value store and writes notes back to it.
 * initialiseAppWithiCloudStorage saves pending edits, then raises implementingUpdateFromiCloud,
 * which makes saveStickieToiCloudStorage refuse writes. It then rebuilds windows from the visible
 * records and schedules releaseEmbargo after embargoPeriod. A generation counter makes sure only
 * the latest load's timer acts. getPlistsFromiCloudStorage refreshes the saved identity token and
 * returns nullopt when there is no account or store, and that result makes the load fall back to
 * local storage. Saving replaces the last record with the same name, skips a record that is
 * already stored as it stands, and counts a write only if it reads back.
 */
#include "app/AppDelegate.h"

#include "note/StickieWindowController.h"
#include "platform/AlertPresenter.h"
#include "platform/CloudAccount.h"
#include "platform/KeyValueStore.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

namespace {

// The delay handed to performAfterDelay before a cloud load's embargo is released.
constexpr double embargoPeriod = 0.5;

// Numbers in a stored record may read back as other types than the save path gave them.
bool isStoredAs(const QVariantMap &stored, const QVariantMap &record)
{
    // The records are compared directly first, then after an XML property-list round trip of the
    // new record. If the round trip fails, value_or compares against the record itself again.
    return stored == record ||
           stored == PropertyList::dictionaryFromXml(PropertyList::toXml(record)).value_or(record);
}

} // namespace

bool AppDelegate::initialiseAppWithiCloudStorage()
{
    saveEditsBeforeReload();
    // The flag goes up before windows are closed and rebuilt; while it stays set,
    // saveStickieToiCloudStorage returns false, so records read from the store are not written
    // back into it.
    implementingUpdateFromiCloud = true;
    closeAllStickies();
    const auto plists = getPlistsFromiCloudStorage();
    if (!plists) {
        // Nothing came from the store, so there is nothing to keep from echoing back into it;
        // left up, the flag would silently refuse every later write, a migration's included.
        implementingUpdateFromiCloud = false;
        Log::line(
            QStringLiteral("initialiseAppWithiCloudStorage: defaulting back to local storage"));
        defaultBackToLocalStorage();
        return false;
    }
    // An empty list means the account and store exist but hold no notes, so a fresh note is made.
    // Nullopt, handled above, means local fallback.
    if (!plists->isEmpty()) {
        Log::atVerbosity(
            4, QStringLiteral("there are %1 notes on iCloud storage").arg(plists->size()));
        bool opened = false;
        for (const QVariant &element : *plists) {
            const QVariantMap plist = element.toMap();
            // Only visible records get windows. adoptKeptStickie first tries to reinstate the
            // window kept through an external change.
            if (PlistValue::boolValue(plist.value(StickiePlistKey::visible))) {
                if (!adoptKeptStickie(plist))
                    implementStickieFromPlist(plist);
                opened = true;
            }
        }
        // When every record is hidden, a new note is made so that at least one window is open.
        if (!opened)
            newStickie();
    } else {
        Log::atVerbosity(1, QStringLiteral("initialiseAppWithiCloudStorage: there are no notes on "
                                           "iCloud storage. Making a new one"));
        newStickie();
    }
    registerForiCloudContainerNotifications();
    rememberLoadedContent();
    // Each load bumps the counter. If load 1 sets it to 1 and a second load sets it to 2 before
    // the first timer fires, the first timer sees 1 ≠ 2 and leaves the second load's embargo
    // alone.
    const quint64 generation = ++m_embargoGeneration;
    m_platform.scheduler.performAfterDelay(embargoPeriod, this, [this, generation] {
        if (generation == m_embargoGeneration)
            releaseEmbargo();
    });
    return true;
}

std::optional<QVariantList> AppDelegate::getPlistsFromiCloudStorage(CloudReading reading)
{
    const auto token = m_platform.cloud.ubiquityIdentityToken();
    if (!token) {
        defaults->removeObjectForKey(DefaultsKey::ubiquityIdentityToken);
        Log::line(QStringLiteral("we're NOT signed into iCloud. Defaulting back to local storage"));
        return std::nullopt;
    }
    // The live token is archived into defaults on every read, and iCloudAccountAvailabilityChanged
    // later compares against this copy.
    defaults->setObject(KeyedArchive::archiveToken(*token), DefaultsKey::ubiquityIdentityToken);
    Log::atVerbosity(4, QStringLiteral("we're signed into iCloud!"));
    KeyValueStore *store = m_platform.cloud.defaultStore();
    if (!store) {
        Log::line(
            QStringLiteral("we're unable to get a kvStore. Defaulting back to local storage"));
        return std::nullopt;
    }
    // Only a reload synchronizes and records the cloud as the store in use. CloudReading::aside,
    // used by showStickieNamed, reads without changing either.
    if (reading == CloudReading::forReload) {
        store->synchronize();
        defaults->setInteger(NoteStore::iCloud, DefaultsKey::notesLoadedFrom);
    }
    const QVariant notesArray = store->objectForKey(notesArrayKey);
    // A value that is not a list gives an empty list rather than nullopt, so the caller treats it
    // as an account with no notes and makes a new one.
    if (notesArray.typeId() != QMetaType::QVariantList) {
        Log::line(
            QStringLiteral("we're unable to get a notesArray from kvStore. Returning empty array"));
        return QVariantList();
    }
    return notesArray.toList();
}

bool AppDelegate::saveStickieToiCloudStorage(const QVariantMap &plist)
{
    // Writes are refused during a load's embargo; the caller gets false.
    if (implementingUpdateFromiCloud)
        return false;
    const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
    if (!name) {
        Log::line(QStringLiteral("No name for note! Unable to save"));
        return false;
    }
    KeyValueStore *store = m_platform.cloud.defaultStore();
    if (!store) {
        Log::line(QStringLiteral("unable to obtain KV store"));
        return false;
    }
    // A missing array converts to an empty list, so the first save creates the array.
    QVariantList notes = store->objectForKey(notesArrayKey).toList();
    std::optional<QVariant> lastMatch;
    // lastMatch ends up as the last record with this name; each extra match is logged.
    for (const QVariant &element : notes) {
        if (PlistValue::stringValue(element.toMap().value(StickiePlistKey::name)) != name)
            continue;
        if (lastMatch)
            Log::line(QStringLiteral("warning! More than one note with the same name"));
        lastMatch = element;
    }
    // Saved as it stands: a new version would travel to every machine and rebuild its windows.
    if (lastMatch && isStoredAs(lastMatch->toMap(), plist))
        return true;
    // removeAll drops every element equal to the matched record, so exact duplicates of it go too
    // before the new record is appended.
    if (lastMatch)
        notes.removeAll(*lastMatch);
    notes.append(plist);
    store->setObject(notes, notesArrayKey);
    // A store may refuse a value (too large, gone offline for good); only what reads back
    // counts as taken.
    for (const QVariant &element : store->objectForKey(notesArrayKey).toList()) {
        if (PlistValue::stringValue(element.toMap().value(StickiePlistKey::name)) == name)
            return true;
    }
    Log::line(QStringLiteral("the cloud store did not take note %1").arg(*name));
    return false;
}

void AppDelegate::defaultBackToLocalStorage()
{
    // The alert is modal; local storage is set up only after the user dismisses it.
    m_platform.alerts.runModal(
        {tr("Notes storage"),
         tr("No active iCloud account detected. Notes storage has defaulted to local storage. If "
            "you sign into iCloud, then this app should switch to iCloud storage"),
         {tr("OK")}});
    initialiseAppWithLocalStorage();
}

void AppDelegate::runiCloudAlert()
{
    // Return takes the answer that needs no account, unless one is already set up.
    const int defaultButton = m_platform.cloud.ubiquityIdentityToken() ? 0 : 1;
    const int answer = m_platform.alerts.runModal(
        {tr("Notes storage"),
         tr("It looks like this is the first run for this app. Do you want to store the content "
            "of your notes locally so that they're only accessible on this Mac, or use iCloud so "
            "that they're accessible on any Mac?\nYou won't see this alert again but you'll find "
            "this preference in this app's Preferences."),
         {tr("Use iCloud"), tr("This Mac only")},
         defaultButton});
    // Answer 0 is "Use iCloud"; any other answer stores the local option. Only the preference is
    // written here, and the store in use is not switched.
    defaults->setObject(QVariant(answer == 0 ? NoteStore::iCloud : NoteStore::local),
                        DefaultsKey::storeOption);
    setPreferenceButtons();
}
