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
    // by those calls included), in order of due time, then of scheduling.
    void advanceBy(double seconds);
    double now() const { return m_now; }
    int pendingCount() const;
    // The delay until the earliest pending call; negative when there is none.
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
    std::vector<Pending> m_pending;
};
