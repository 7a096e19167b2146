#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Keeps a note folder that keeps refusing saves from flooding the log: the first failed save
// of a note writes its lines as they are, a failure that goes on writes at most one line a
// minute for that note, and one line tells when saving it works again.
class SaveFailureLog
{
public:
    static constexpr double repeatInterval = 60.0;

    // The lines one save of the note logged, whether it failed, and the time in seconds.
    void saved(const QString &name, bool failed, const QStringList &lines, double now);

private:
    struct Failing {
        double lastLineAt;
        int attempts;
    };
    QHash<QString, Failing> m_failing;
};
