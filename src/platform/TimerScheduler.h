#pragma once

#include "Scheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <vector>

// The application's scheduler: single-shot QTimers on the main thread's event loop. Qt runs
// timers inside a modal dialog's own loop; a call that falls due while one of our modal
// alerts or panels is open waits, and runs once control is back in the main loop.
class TimerScheduler : public Scheduler
{
public:
    TimerScheduler();
    ~TimerScheduler() override;

    void performAfterDelay(double seconds, QObject *context, std::function<void()> call) override;
    double now() const override;

private:
    struct Held {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> call;
    };
    void runOrHold(Held due);
    void releaseHeld();

    QObject m_timerContext;
    QElapsedTimer m_clock;
    std::vector<Held> m_held;
    int m_listener;
};
