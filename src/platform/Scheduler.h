#pragma once

#include <QObject>

#include <functional>

// Delayed calls on the main run loop (performSelector:withObject:afterDelay:). A call whose
// context object has been destroyed is dropped.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    virtual void performAfterDelay(double seconds, QObject *context,
                                   std::function<void()> call) = 0;
    // Seconds on the scheduler's own monotonic clock.
    virtual double now() const = 0;
};
