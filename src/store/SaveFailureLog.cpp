#include "SaveFailureLog.h"

#include "platform/Log.h"

void SaveFailureLog::saved(const QString &name, bool failed, const QStringList &lines, double now)
{
    const auto failing = m_failing.find(name);
    if (!failed || failing == m_failing.end()) {
        for (const QString &line : lines)
            Log::line(line);
    }
    if (!failed) {
        if (failing != m_failing.end()) {
            Log::line(QStringLiteral("note %1 is saved again after %2 failed attempts")
                          .arg(name)
                          .arg(failing->attempts));
            m_failing.erase(failing);
        }
        return;
    }
    if (failing == m_failing.end()) {
        m_failing.insert(name, {now, 1});
        return;
    }
    ++failing->attempts;
    if (now - failing->lastLineAt < repeatInterval)
        return;
    failing->lastLineAt = now;
    Log::line(QStringLiteral("note %1 still cannot be saved (%2 failed attempts): %3")
                  .arg(name)
                  .arg(failing->attempts)
                  .arg(lines.isEmpty() ? QStringLiteral("no reason given") : lines.last()));
}
