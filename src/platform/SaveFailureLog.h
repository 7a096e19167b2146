#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Keeps a place that keeps refusing writes from flooding the log: the first failed write of a
// note writes its lines as they are, a failure that goes on writes at most one line a minute
// for that note, and one line tells when writing it works again.
class SaveFailureLog
{
public:
    static constexpr double repeatInterval = 60.0;

    // How the two lines of its own read: %1 the note, %2 the failed attempts, %3 the last reason.
    struct Wording {
        QString stillFailing;
        QString worksAgain;
    };
    // Worded for saving a note.
    SaveFailureLog();
    explicit SaveFailureLog(Wording wording);

    // The lines one save of the note logged, whether it failed, and the time in seconds.
    void saved(const QString &name, bool failed, const QStringList &lines, double now);
    bool isFailing(const QString &name) const { return m_failing.contains(name); }

private:
    struct Failing {
        double lastLineAt;
        int attempts;
    };
    Wording m_wording;
    QHash<QString, Failing> m_failing;
};
