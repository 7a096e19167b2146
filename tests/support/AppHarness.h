#pragma once

#include "TestEnvironment.h"
#include "TestPlatform.h"

#include "app/AppDelegate.h"

#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class StickieWindowController;

// A real AppDelegate with its windows on the offscreen platform, in a private HOME, with the
// scheduler, alerts and panels under the test's control.
class AppHarness
{
public:
    AppHarness();
    ~AppHarness();

    // Starts the application as a launch would; storeOption nullopt leaves the question unanswered.
    void launch(std::optional<qint64> storeOption = NoteStoreLocal);
    // Ends the application as a quit would, then drops it.
    void quit();
    // A new application on the same HOME, after quit().
    void relaunch();
    // One pass of the save runner.
    void runSavePass();

    AppDelegate &app() { return *m_app; }
    std::vector<StickieWindowController *> controllers() const;
    std::vector<StickieWindowController *> visibleControllers() const;

    // A record as the save path writes it, text encrypted.
    QVariantMap record(const QString &name, const QString &text, bool visible = true) const;

    static constexpr qint64 NoteStoreLocal = 0;

    TestEnvironment env;
    TestPlatform platform;

private:
    std::unique_ptr<AppDelegate> m_app;
};
