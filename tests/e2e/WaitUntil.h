#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <chrono>

namespace e2e {

// The real application saves on its own clock, so the tests poll for what they expect and
// stop as soon as it holds; the deadline only bounds a failure.
constexpr std::chrono::milliseconds defaultDeadline{10'000};
constexpr std::chrono::milliseconds pollInterval{100};

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds deadline = defaultDeadline)
{
    const QDeadlineTimer timer(deadline);
    for (;;) {
        if (condition())
            return true;
        if (timer.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(pollInterval.count()));
    }
}

} // namespace e2e
