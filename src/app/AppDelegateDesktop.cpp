/*
 * Desktop-level behaviour of the app: starting at login, the key note's stacking and workspace
 * flags, whether notes show in the taskbar, and hiding or showing every note at once. The three
 * flag toggles share flipKeyStickie, which flips a flag through a pair of member-function pointers
 * and marks the window edited so the next save pass stores it. Hiding sets aside only loaded,
 * visible windows, and showing reopens only set-aside ones. m_stickiesHidden tracks the overall
 * state, and stickiesHiddenChanged reports it.
 */
#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AutostartEntry.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>

bool AppDelegate::startsAtLogin() const
{
    // A fresh AutostartEntry is asked on every call, so the answer always comes from the entry
    // itself.
    return AutostartEntry().isEnabled();
}

void AppDelegate::setStartsAtLogin(bool start)
{
    // The running executable's path is handed over, so the entry launches this same binary.
    AutostartEntry().setEnabled(start, QCoreApplication::applicationFilePath());
}

bool AppDelegate::keyStickieKeptAbove() const
{
    StickieWindowController *controller = keyStickieController();
    // With no key note the controller is null and the answer is false.
    return controller && controller->isKeptAbove();
}

bool AppDelegate::keyStickieKeptBelow() const
{
    StickieWindowController *controller = keyStickieController();
    return controller && controller->isKeptBelow();
}

bool AppDelegate::keyStickieOnAllWorkspaces() const
{
    StickieWindowController *controller = keyStickieController();
    return controller && controller->isOnAllWorkspaces();
}

namespace {

// Changes one desktop setting of the note, which the next pass stores with it; the note's new
// state.
template <typename Getter, typename Setter>
bool flipKeyStickie(StickieWindowController *controller, Getter isOn, Setter setOn)
{
    // Without a key note nothing changes and false is returned.
    if (!controller)
        return false;
    (controller->*setOn)(!(controller->*isOn)());
    controller->window()->setDocumentEdited(true);
    // Shown again after a change of its flags, it stays the note the commands act on.
    controller->window()->becomeKey();
    // The flag is read back after setting, so the result is what the controller now reports.
    return (controller->*isOn)();
}

} // namespace

bool AppDelegate::toggleKeepAbove()
{
    return flipKeyStickie(keyStickieController(), &StickieWindowController::isKeptAbove,
                          &StickieWindowController::setKeptAbove);
}

bool AppDelegate::toggleKeepBelow()
{
    return flipKeyStickie(keyStickieController(), &StickieWindowController::isKeptBelow,
                          &StickieWindowController::setKeptBelow);
}

bool AppDelegate::toggleOnAllWorkspaces()
{
    return flipKeyStickie(keyStickieController(), &StickieWindowController::isOnAllWorkspaces,
                          &StickieWindowController::setOnAllWorkspaces);
}

bool AppDelegate::notesShownInTaskbar() const
{
    return defaults->boolForKey(DefaultsKey::showNotesInTaskbar);
}

void AppDelegate::setNotesShownInTaskbar(bool shown)
{
    defaults->setObject(shown, DefaultsKey::showNotesInTaskbar);
    // The setting is stored before this return, so it is kept even when no note windows exist.
    if (!windowControllers)
        return;
    for (const auto &controller : *windowControllers)
        controller->setShownInTaskbar(shown);
}

void AppDelegate::hideAllStickies()
{
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            // Unloaded or already hidden windows are skipped, so showing later reopens only these
            // notes and not ones the user closed.
            if (!controller->isWindowLoaded() || !controller->window()->isVisible())
                continue;
            controller->setSetAside(true);
            controller->window()->hide();
        }
    }
    // The flag and signal are set even when no window was hidden, so every hide emits true.
    m_stickiesHidden = true;
    emit stickiesHiddenChanged(true);
}

void AppDelegate::showAllStickies()
{
    // Captured before clearing, so the signal is emitted only on a real change from hidden to
    // shown.
    const bool wereHidden = m_stickiesHidden;
    m_stickiesHidden = false;
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (!controller->isSetAside())
                continue;
            controller->setSetAside(false);
            controller->window()->show();
        }
    }
    if (wereHidden)
        emit stickiesHiddenChanged(false);
}

void AppDelegate::toggleAllStickies()
{
    // Only showing brings the notes forward; hiding just hides them.
    if (m_stickiesHidden) {
        showAllStickies();
        bringAllStickiesForward();
    } else {
        hideAllStickies();
    }
}
