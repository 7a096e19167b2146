#pragma once

#include "NoteProfile.h"

#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class XvfbSession;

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

    // Starts the binary on the session's display and waits until it has a window or has
    // ended. Under load Xvfb now and then turns a client away and Qt then ends at once with
    // "could not connect to display": such a start says nothing of the application and is made
    // again, a few times, after a pause.
    static std::unique_ptr<NotelarkProcess>
    startOn(const XvfbSession &xvfb, const NoteProfile &profile, const QStringList &arguments = {});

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
    bool refusedBy(const XvfbSession &xvfb);

    QProcess m_process;
    QString m_outputPath;
    QString m_errorPath;
    bool m_started = false;
};
