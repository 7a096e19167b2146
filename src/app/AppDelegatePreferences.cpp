/*
 * Keeps the storage buttons in line with the stored store option and reacts to preference
 * controls. Choosing a store reinitialises the app with it and records the choice, while the
 * transparency slider makes every note window update. The preferences window is shown and
 * activated, and it is placed relative to the active window only when it was hidden.
 */
#include "app/AppDelegate.h"

#include "note/StickieWindowController.h"
#include "platform/UserDefaults.h"
#include "platform/WindowPlacement.h"
#include "store/StickiePlistKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QWidget>

void AppDelegate::setPreferenceButtons()
{
    // When either button is absent, nothing is changed.
    if (!iCloudButon || !localButon)
        return;
    const qint64 storeOption =
        UserDefaults::standardUserDefaults().integerForKey(DefaultsKey::storeOption);
    // A store option that is neither local nor iCloud leaves both buttons as they were.
    if (storeOption == NoteStore::local) {
        iCloudButon->setChecked(false);
        localButon->setChecked(true);
    } else if (storeOption == NoteStore::iCloud) {
        iCloudButon->setChecked(true);
        localButon->setChecked(false);
    }
}

void AppDelegate::handleControl(QObject *sender)
{
    if (!sender)
        return;
    if (sender == iCloudButon) {
        initialiseAppWithiCloudStorage();
        defaults->setInteger(NoteStore::iCloud, DefaultsKey::storeOption);
    } else if (sender == localButon) {
        initialiseAppWithLocalStorage();
        defaults->setInteger(NoteStore::local, DefaultsKey::storeOption);
    } else if (sender == focusTransparencySlider) {
        if (windowControllers) {
            for (const auto &controller : *windowControllers)
                controller->updateWindowTransparency();
        }
    }
}

void AppDelegate::showPreferences()
{
    if (!prefsWindow)
        return;
    // An already visible preferences window is not moved.
    if (!prefsWindow->isVisible())
        WindowPlacement::placeForCaller(*prefsWindow, QApplication::activeWindow());
    prefsWindow->show();
    prefsWindow->raise();
    prefsWindow->activateWindow();
}
