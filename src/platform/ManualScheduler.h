#pragma once

#include "Scheduler.h"

#include <QPointer>

#include <vector>

// A scheduler driven by the caller's clock: nothing runs until advanceBy() reaches a call's
// due time. Tests and benchmarks use it so that no one waits for real seconds.
class ManualScheduler : public Scheduler
{
public:
    void performAfterDelay(double seconds, QObject *context, std::function<void()> call) override;

    // Moves the clock forward, running every call that falls due on the way (calls scheduled
    // by those calls included), in order of due time, then of scheduling. Calls that fall due
    // while a modal session is open wait; the first advance after it has closed runs them.
    void advanceBy(double seconds);
    double now() const override { return m_now; }
    // Calls waiting for their time or for a modal session to close.
    int pendingCount() const;
    // The delay until the earliest pending call (0 for a held one); negative when there is none.
    double nextDueIn() const;

private:
    struct Pending {
        double due;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> call;
    };
    double m_now = 0.0;
    quint64 m_nextOrder = 0;
    void runOrHold(Pending &due);
    std::vector<Pending> m_pending;
    std::vector<Pending> m_held;
};
