#pragma once

#include "NoteProfile.h"

#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// One run of the real notelark binary in a profile, on a display (or without one). Its
// standard output and error go to files, so a chatty run never blocks on a full pipe.
class NotelarkProcess
{
public:
    NotelarkProcess(const NoteProfile &profile, const QString &display,
                    const QStringList &arguments = {});
    ~NotelarkProcess();
    NotelarkProcess(const NotelarkProcess &) = delete;
    NotelarkProcess &operator=(const NotelarkProcess &) = delete;

    bool started() const { return m_started; }
    bool sendSignal(int signalNumber) const;
    // The exit code; nullopt when the process crashed or outlived the deadline.
    std::optional<int> waitForExit();
    bool isRunning();

    QString standardOutput() const;
    QString standardError() const;
    // The times of the "writing … to …" log lines (verbosity 4), oldest first.
    QList<QDateTime> writeTimes() const;

private:
    QProcess m_process;
    QString m_outputPath;
    QString m_errorPath;
    bool m_started = false;
};
