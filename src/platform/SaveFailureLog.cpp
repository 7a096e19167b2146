#include "SaveFailureLog.h"

#include "platform/Log.h"

SaveFailureLog::SaveFailureLog()
    : SaveFailureLog({QStringLiteral("note %1 still cannot be saved (%2 failed attempts): %3"),
                      QStringLiteral("note %1 is saved again after %2 failed attempts")})
{}

SaveFailureLog::SaveFailureLog(Wording wording) : m_wording(std::move(wording)) {}

void SaveFailureLog::saved(const QString &name, bool failed, const QStringList &lines, double now)
{
    const auto failing = m_failing.find(name);
    if (!failed || failing == m_failing.end()) {
        for (const QString &line : lines)
            Log::line(line);
    }
    if (!failed) {
        if (failing != m_failing.end()) {
            Log::line(m_wording.worksAgain.arg(name, QString::number(failing->attempts)));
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
    // One arg() call, so a name holding "%2" stays as it is.
    Log::line(m_wording.stillFailing.arg(name, QString::number(failing->attempts),
                                         lines.isEmpty() ? QStringLiteral("no reason given")
                                                         : lines.last()));
}
