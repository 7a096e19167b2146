#include "app/AppDelegate.h"

#include "note/StickieWindowController.h"

void AppDelegate::exportStickie()
{
    // Only note windows have a controller; any other key window exports nothing.
    if (StickieWindowController *controller = keyStickieController())
        controller->exportStickie(m_platform.savePanel, m_platform.beeper);
}
