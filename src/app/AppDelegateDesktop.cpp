#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AutostartEntry.h"

#include <QCoreApplication>

bool AppDelegate::startsAtLogin() const
{
    return AutostartEntry().isEnabled();
}

void AppDelegate::setStartsAtLogin(bool start)
{
    AutostartEntry().setEnabled(start, QCoreApplication::applicationFilePath());
}

bool AppDelegate::keyStickieKeptAbove() const
{
    StickieWindowController *controller = keyStickieController();
    return controller && controller->isKeptAbove();
}

bool AppDelegate::toggleKeepAbove()
{
    StickieWindowController *controller = keyStickieController();
    if (!controller)
        return false;
    controller->setKeptAbove(!controller->isKeptAbove());
    controller->window()->setDocumentEdited(true);
    // Shown again after the change, it stays the note the commands act on.
    controller->window()->becomeKey();
    return controller->isKeptAbove();
}
