#include "TimerScheduler.h"

#include "ModalSession.h"

#include <QTimer>

#include <cmath>

TimerScheduler::TimerScheduler()
{
    m_clock.start();
    m_listener = ModalSession::addClosedListener([this] {
        if (!m_held.empty())
            QTimer::singleShot(0, &m_timerContext, [this] { releaseHeld(); });
    });
}

TimerScheduler::~TimerScheduler()
{
    ModalSession::removeClosedListener(m_listener);
}

void TimerScheduler::performAfterDelay(double seconds, QObject *context, std::function<void()> call)
{
    const int milliseconds = static_cast<int>(std::lround(seconds * 1000.0));
    Held pending{context, context != nullptr, std::move(call)};
    QTimer::singleShot(
        milliseconds, Qt::PreciseTimer, &m_timerContext,
        [this, pending = std::move(pending)]() mutable { runOrHold(std::move(pending)); });
}

double TimerScheduler::now() const
{
    return static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
}

void TimerScheduler::runOrHold(Held due)
{
    if (due.hasContext && !due.context)
        return;
    if (ModalSession::isOpen()) {
        m_held.push_back(std::move(due));
        return;
    }
    due.call();
}

void TimerScheduler::releaseHeld()
{
    std::vector<Held> released;
    released.swap(m_held);
    for (Held &due : released)
        runOrHold(std::move(due));
}
