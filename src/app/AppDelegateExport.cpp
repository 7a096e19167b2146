#include "app/AppDelegate.h"

#include "note/StickieWindowController.h"

// Exports the key note through its controller, which is given the save panel and beeper, plus a
// callback that turns a write failure into a failureNotice.
void AppDelegate::exportStickie()
{
    // Only note windows have a controller; any other key window exports nothing.
    if (StickieWindowController *controller = keyStickieController())
        controller->exportStickie(m_platform.savePanel, m_platform.beeper,
                                  [this](const QString &path, const QString &reason) {
                                      emit failureNotice(
                                          tr("The note could not be exported"),
                                          tr("%1 could not be written: %2").arg(path, reason));
                                  });
}
