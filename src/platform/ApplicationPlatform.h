#pragma once

#include "ApplicationBeeper.h"
#include "DialogFontPanel.h"
#include "FileDialogSavePanel.h"
#include "MessageBoxAlertPresenter.h"
#include "Platform.h"
#include "SignedOutCloudAccount.h"
#include "TimerScheduler.h"

// The real seams of the running application.
class ApplicationPlatform
{
public:
    Platform platform()
    {
        return {m_scheduler, m_alerts, m_savePanel, m_beeper, m_cloud, m_fontPanel, true};
    }

private:
    TimerScheduler m_scheduler;
    MessageBoxAlertPresenter m_alerts;
    FileDialogSavePanel m_savePanel;
    ApplicationBeeper m_beeper;
    SignedOutCloudAccount m_cloud;
    DialogFontPanel m_fontPanel;
};
