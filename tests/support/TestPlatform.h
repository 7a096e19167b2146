#pragma once

#include "platform/AlertPresenter.h"
#include "platform/Beeper.h"
#include "platform/CloudAccount.h"
#include "platform/FontPanel.h"
#include "platform/ManualScheduler.h"
#include "platform/Platform.h"
#include "platform/SavePanel.h"

#include <deque>
#include <functional>
#include <vector>

// Alerts answered from a script; every alert shown is kept for the test to read.
class ScriptedAlertPresenter : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override;
    std::deque<int> answers; // button indexes; the first button when the script runs out
    // Whether the user ticks the suppression check box; unticked when the script runs out.
    std::deque<bool> suppressions;
    std::vector<Alert> shown;
    // Runs while the alert is up, as the user would take their time to answer.
    std::function<void()> whileShown;
};

class ScriptedSavePanel : public SavePanel
{
public:
    SavePanelResult runModal(const SavePanelRequest &request) override;
    std::deque<SavePanelResult> answers;   // a cancelled panel when the script runs out
    std::vector<QString> allowedFileTypes; // one entry per panel shown
    std::vector<SavePanelRequest> requests;
};

class CountingBeeper : public Beeper
{
public:
    void beep() override { ++count; }
    int count = 0;
};

class ScriptedFontPanel : public FontPanel
{
public:
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QColor> chooseColour(const QColor &initial) override;
    std::deque<std::optional<QFont>> fonts;    // cancelled when the script runs out
    std::deque<std::optional<QColor>> colours; // cancelled when the script runs out
    int fontPanelsShown = 0;
    int colourPanelsShown = 0;
};

class TestCloudAccount : public CloudAccount
{
public:
    std::optional<QByteArray> ubiquityIdentityToken() const override
    {
        return real ? real->ubiquityIdentityToken() : token;
    }
    KeyValueStore *defaultStore() override { return real ? real->defaultStore() : store; }
    std::optional<QByteArray> token;
    KeyValueStore *store = nullptr;

    // From now on the account is that real one, its notifications included.
    void forwardTo(CloudAccount &account)
    {
        real = &account;
        connect(real, &CloudAccount::ubiquityIdentityDidChange, this,
                &CloudAccount::ubiquityIdentityDidChange);
        connect(real, &CloudAccount::keyValueStoreDidChangeExternally, this,
                &CloudAccount::keyValueStoreDidChangeExternally);
        connect(real, &CloudAccount::storageRefused, this, &CloudAccount::storageRefused);
    }
    CloudAccount *real = nullptr;
};

// Every seam under the test's control; frame animations off.
class TestPlatform
{
public:
    Platform platform() { return {scheduler, alerts, savePanel, beeper, cloud, fontPanel, false}; }

    ManualScheduler scheduler;
    ScriptedAlertPresenter alerts;
    ScriptedSavePanel savePanel;
    CountingBeeper beeper;
    TestCloudAccount cloud;
    ScriptedFontPanel fontPanel;
};
