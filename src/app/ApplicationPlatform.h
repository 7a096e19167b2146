/*
 * Holds one object for each of the running application's platform services and bundles them into a
 * Platform on request.
 */
#pragma once

#include "cloud/SyncedCloudAccount.h"
#include "platform/ApplicationBeeper.h"
#include "platform/DialogFontPanel.h"
#include "platform/FileDialogSavePanel.h"
#include "platform/MessageBoxAlertPresenter.h"
#include "platform/Platform.h"
#include "platform/TimerScheduler.h"

// The real seams of the running application.
class ApplicationPlatform
{
public:
    Platform platform()
    {
        // Each call builds a Platform from the same member objects, in the order Platform takes
        // them, with a final true.
        return {m_scheduler, m_alerts, m_savePanel, m_beeper, m_cloud, m_fontPanel, true};
    }

private:
    TimerScheduler m_scheduler;
    MessageBoxAlertPresenter m_alerts;
    FileDialogSavePanel m_savePanel;
    ApplicationBeeper m_beeper;
    SyncedCloudAccount m_cloud;
    DialogFontPanel m_fontPanel;
};
