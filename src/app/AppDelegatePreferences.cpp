#include "app/AppDelegate.h"

#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QAbstractButton>

void AppDelegate::setPreferenceButtons()
{
    if (!iCloudButon || !localButon)
        return;
    const qint64 storeOption =
        UserDefaults::standardUserDefaults().integerForKey(DefaultsKey::storeOption);
    if (storeOption == NoteStore::local) {
        iCloudButon->setChecked(false);
        localButon->setChecked(true);
    } else if (storeOption == NoteStore::iCloud) {
        iCloudButon->setChecked(true);
        localButon->setChecked(false);
    }
}
