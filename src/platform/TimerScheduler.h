#pragma once

#include "Scheduler.h"

// The application's scheduler: single-shot QTimers on the main thread's event loop, so a
// call waits while a modal dialog runs its own loop only as long as Qt lets timers wait.
class TimerScheduler : public Scheduler
{
public:
    void performAfterDelay(double seconds, QObject *context, std::function<void()> call) override;
};
