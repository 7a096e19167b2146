#include "ManualScheduler.h"

#include "ModalSession.h"

#include <algorithm>

void ManualScheduler::performAfterDelay(double seconds, QObject *context,
                                        std::function<void()> call)
{
    m_pending.push_back(
        {m_now + seconds, m_nextOrder++, context, context != nullptr, std::move(call)});
}

void ManualScheduler::advanceBy(double seconds)
{
    const double target = m_now + seconds;
    if (!ModalSession::isOpen()) {
        std::vector<Pending> released;
        released.swap(m_held);
        for (Pending &due : released)
            runOrHold(due);
    }
    for (;;) {
        auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                     [](const Pending &a, const Pending &b) {
                                         return a.due != b.due ? a.due < b.due : a.order < b.order;
                                     });
        if (next == m_pending.end() || next->due > target)
            break;
        Pending due = std::move(*next);
        m_pending.erase(next);
        m_now = std::max(m_now, due.due);
        runOrHold(due);
    }
    m_now = target;
}

void ManualScheduler::runOrHold(Pending &due)
{
    if (due.hasContext && !due.context)
        return;
    if (ModalSession::isOpen())
        m_held.push_back(std::move(due));
    else
        due.call();
}

int ManualScheduler::pendingCount() const
{
    return static_cast<int>(m_pending.size() + m_held.size());
}

double ManualScheduler::nextDueIn() const
{
    if (!m_held.empty())
        return 0.0;
    if (m_pending.empty())
        return -1.0;
    double earliest = m_pending.front().due;
    for (const Pending &p : m_pending)
        earliest = std::min(earliest, p.due);
    return earliest - m_now;
}
