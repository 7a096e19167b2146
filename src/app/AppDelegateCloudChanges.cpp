/*
 * Reacts to changes in the cloud account and to store changes made on other machines. register and
 * clear connect and disconnect the two CloudAccount signals. For an external change, the handler
 * saves edits, synchronizes, notes where the user was, and detaches the key note's controller into
 * m_keptStickie. It then rebuilds every window from the store, and adoptKeptStickie reinstates the
 * kept window when its text, colour and collapsed state are unchanged. Otherwise the kept window
 * is closed, and returnTo puts the selection and scroll back in whichever window now carries the
 * note's name.
 */
#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/CloudAccount.h"
#include "platform/KeyValueStore.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

void AppDelegate::registerForiCloudContainerNotifications()
{
    // Connecting the same signal and slot twice in Qt would deliver each change twice, so any
    // earlier connections are dropped first.
    cleariCloudContainerNotifications();
    connect(&m_platform.cloud, &CloudAccount::ubiquityIdentityDidChange, this,
            &AppDelegate::iCloudAccountAvailabilityChanged);
    connect(&m_platform.cloud, &CloudAccount::keyValueStoreDidChangeExternally, this,
            &AppDelegate::iCloudKeyValueStoreDidChangeExternally);
}

void AppDelegate::cleariCloudContainerNotifications()
{
    disconnect(&m_platform.cloud, &CloudAccount::ubiquityIdentityDidChange, this,
               &AppDelegate::iCloudAccountAvailabilityChanged);
    disconnect(&m_platform.cloud, &CloudAccount::keyValueStoreDidChangeExternally, this,
               &AppDelegate::iCloudKeyValueStoreDidChangeExternally);
}

void AppDelegate::iCloudAccountAvailabilityChanged()
{
    Log::atVerbosity(4, QStringLiteral("iCloudAccountAvailabilityChanged"));
    // The live token is compared with the copy archived in defaults, which gives four cases: both
    // present, neither present, only the stored one, or only the live one.
    const auto current = m_platform.cloud.ubiquityIdentityToken();
    const auto stored =
        KeyedArchive::unarchiveToken(defaults->dataForKey(DefaultsKey::ubiquityIdentityToken));
    const QString unexpected = QStringLiteral("iCloudAccountAvailabilityChanged - unexpected "
                                              "situation");
    // With both present, a matching account needs nothing. A different account is only logged, and
    // nothing is reloaded.
    if (stored && current) {
        if (*stored == *current)
            Log::atVerbosity(4, QStringLiteral("we had iCloud before, we have now and tokens "
                                               "match"));
        else
            Log::line(unexpected);
        return;
    }
    if (!stored && !current) {
        Log::atVerbosity(4, QStringLiteral("we had no iCloud before, we don't have now"));
        return;
    }
    // The account was lost, so the stored preference decides: local reinitialises silently, while
    // iCloud shows the fallback alert before going local.
    if (stored) {
        Log::atVerbosity(4, QStringLiteral("we had iCloud before, we don't have now"));
        if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::local)
            initialiseAppWithLocalStorage();
        if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::iCloud)
            defaultBackToLocalStorage();
    } else {
        Log::atVerbosity(4, QStringLiteral("we had no iCloud before, we do have now. Switching "
                                           "to iCloud storage"));
        // A newly available account switches stores only when the preference asks for iCloud.
        if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::iCloud)
            initialiseAppWithiCloudStorage();
    }
    Log::line(unexpected);
}

void AppDelegate::iCloudKeyValueStoreDidChangeExternally()
{
    Log::atVerbosity(0, QStringLiteral("iCloudKeyValueStoreDidChangeExternally"));
    // Changes are ignored unless the notes currently come from the cloud store.
    if (defaults->integerForKey(DefaultsKey::notesLoadedFrom) != NoteStore::iCloud)
        return;
    const auto token = m_platform.cloud.ubiquityIdentityToken();
    if (!token)
        return;
    // The saved token is refreshed, as getPlistsFromiCloudStorage does.
    defaults->setObject(KeyedArchive::archiveToken(*token), DefaultsKey::ubiquityIdentityToken);
    KeyValueStore *store = m_platform.cloud.defaultStore();
    if (!store)
        return;
    // Saved before the store takes in the change, so that an edit made on the old version of a
    // note meets the new one as a concurrent edit and both texts are kept.
    saveEditsBeforeReload();
    store->synchronize();
    // The rebuild replaces every window; the user stays where they were.
    const auto place = placeOfKeyStickie();
    // The key controller is held in m_keptStickie, outside windowControllers, while the rebuild
    // runs; adoptKeptStickie may put it back.
    keepKeyStickie();
    initialiseAppWithiCloudStorage();
    // Still held after the rebuild means no visible record matched it unchanged.
    if (m_keptStickie) {
        // The store holds something else for it now, or nothing: it goes like the others.
        m_keptStickie->window()->close();
        m_keptStickie.reset();
    }
    // returnTo looks the note up by name, so it finds either the adopted window or a freshly built
    // window of the same note.
    if (place)
        returnTo(*place);
}

void AppDelegate::keepKeyStickie()
{
    StickieWindowController *key = keyStickieController();
    if (!key || !windowControllers)
        return;
    // The controller is moved out, then its emptied slot is erased, so windowControllers holds no
    // null entry.
    for (auto it = windowControllers->begin(); it != windowControllers->end(); ++it) {
        if (it->get() == key) {
            m_keptStickie = std::move(*it);
            windowControllers->erase(it);
            return;
        }
    }
}

bool AppDelegate::adoptKeptStickie(const QVariantMap &plist)
{
    // Without a kept controller, or with a different name, the caller builds a new window.
    if (!m_keptStickie || PlistValue::stringValue(plist.value(StickiePlistKey::name)) !=
                              m_keptStickie->stickieAutosaveName())
        return false;
    StickieWindowController &kept = *m_keptStickie;
    const auto text = PlistValue::stringValue(plist.value(StickiePlistKey::text));
    // The decrypted text, colour and collapsed state must all match. If another machine changed
    // only the font, the kept window is reused with the new font; if it changed the text, a new
    // window is built and the kept one is closed later.
    const bool same =
        text && decryptString(*text, passphrase) == kept.getText() &&
        PlistValue::stringValue(plist.value(StickiePlistKey::colour)) == kept.getColour() &&
        PlistValue::boolValue(plist.value(StickiePlistKey::collapsed)) == kept.isCollapsed();
    if (!same)
        return false;
    applyRecordToKeptStickie(kept, StickieRecord::fromPlist(plist));
    addControllerToCollection(std::move(m_keptStickie));
    return true;
}

// Everything else the other machine changed reaches the kept window as a new window would show
// it; otherwise the next save here would write the old values back over that change.
void AppDelegate::applyRecordToKeptStickie(StickieWindowController &kept,
                                           const StickieRecord &record)
{
    applyFont(kept, record);
    applyFontColour(kept, record);
    applyPosition(kept, record);
    applyDesktopPlace(kept, record);
    // The height is applied only when the record carries one, after passing through shownHeight.
    if (record.expandedHeight)
        kept.setExpandedHeight(shownHeight(*record.expandedHeight));
}

void AppDelegate::saveEditsBeforeReload()
{
    // Edits not yet saved reach the store, and merge there, before an embargo could drop them;
    // a load still within its embargo first lets its own windows' edits through.
    if (implementingUpdateFromiCloud)
        releaseEmbargo();
    saveDirtyStickies();
}

std::optional<AppDelegate::NotePlace> AppDelegate::placeOfKeyStickie() const
{
    StickieWindowController *controller = keyStickieController();
    if (!controller)
        return std::nullopt;
    // Both anchor and position are kept, so the direction of the selection is restored as well as
    // its extent.
    QPlainTextEdit *text = controller->window()->textView();
    const QTextCursor cursor = text->textCursor();
    return NotePlace{controller->stickieAutosaveName(), cursor.anchor(), cursor.position(),
                     text->verticalScrollBar()->value(), text->horizontalScrollBar()->value()};
}

void AppDelegate::returnTo(const NotePlace &place)
{
    if (!windowControllers)
        return;
    for (const auto &controller : *windowControllers) {
        // Only a visible window with the saved name is used; a hidden one is skipped.
        if (controller->stickieAutosaveName() != place.name || !controller->window()->isVisible())
            continue;
        focusStickieWithName(place.name);
        QPlainTextEdit *text = controller->window()->textView();
        // characterCount includes the final paragraph separator, so count − 1 is the last valid
        // position. A saved position of 120 in a note that now has a characterCount of 51 lands at
        // 50.
        const int end = text->document()->characterCount() - 1;
        QTextCursor cursor(text->document());
        cursor.setPosition(std::clamp(place.anchor, 0, end));
        cursor.setPosition(std::clamp(place.position, 0, end), QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        text->verticalScrollBar()->setValue(place.verticalScroll);
        text->horizontalScrollBar()->setValue(place.horizontalScroll);
        text->setFocus();
        return;
    }
}
