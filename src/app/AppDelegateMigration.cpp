#include "app/AppDelegate.h"

#include "platform/AlertPresenter.h"
#include "platform/CloudAccount.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"

namespace {

// The copies that the target store refused are named in the alert, so a failure is never
// reported as a copy.
QString refusedSentence(qint64 refused)
{
    if (refused == 0)
        return QString();
    return AppDelegate::tr(" %1 notes could not be copied (see the Console).").arg(refused);
}

} // namespace

bool AppDelegate::migrationAllowed()
{
    if (m_platform.cloud.ubiquityIdentityToken() &&
        defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::iCloud)
        return true;
    showMigrationAlert(tr("You must be switched to iCloud Storage (see Preferences) and logged "
                          "into an iCloud account to use this feature"));
    return false;
}

void AppDelegate::showMigrationAlert(const QString &informativeText)
{
    m_platform.alerts.runModal({tr("Migration"), informativeText, {tr("OK")}});
}

void AppDelegate::copyLocalToiCloud()
{
    if (!migrationAllowed())
        return;
    qint64 count = 0;
    qint64 refused = 0;
    for (QVariantMap copy : getPlistsFromLocalStorage()) {
        if (!PlistValue::boolValue(copy.value(StickiePlistKey::visible)))
            continue;
        copy.insert(StickiePlistKey::name, getUniqueName());
        if (saveStickieToiCloudStorage(copy))
            ++count;
        else
            ++refused;
    }
    if (count > 0)
        initialiseAppWithiCloudStorage();
    Log::atVerbosity(1, QStringLiteral("copied %1 local notes to iCloud storage, %2 refused")
                            .arg(count)
                            .arg(refused));
    showMigrationAlert(tr("%1 notes copied from local storage to iCloud storage").arg(count) +
                       (refused > 0 ? QStringLiteral(".") + refusedSentence(refused) : QString()));
}

void AppDelegate::copyiCloudToLocal()
{
    if (!migrationAllowed())
        return;
    // The notes on screen are not loaded from the store by this: their next saves keep going
    // where they came from, and an edit of a cloud note still meets what arrived meanwhile.
    const QVariantList plists =
        getPlistsFromiCloudStorage(CloudReading::aside).value_or(QVariantList());
    qint64 count = 0;
    qint64 refused = 0;
    for (const QVariant &element : plists) {
        QVariantMap copy = element.toMap();
        if (!PlistValue::boolValue(copy.value(StickiePlistKey::visible)))
            continue;
        copy.insert(StickiePlistKey::name, getUniqueName());
        if (saveStickieToLocalStorage(copy))
            ++count;
        else
            ++refused;
    }
    QString text = tr("%1 notes copied from iCloud storage to local storage.").arg(count);
    if (count > 0)
        text += tr(" Switch to local storage to see them (see Preferences)");
    if (refused > 0)
        text += (count > 0 ? QStringLiteral(".") : QString()) + refusedSentence(refused);
    showMigrationAlert(text);
}
