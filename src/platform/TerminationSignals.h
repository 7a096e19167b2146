#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop, so they end the
// process through the same last save as the Quit command. When the event loop does not take
// the request within graceSeconds, or a second signal comes first, the process ends at once.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    static constexpr unsigned graceSeconds = 5;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previousAlarmAction {};
};
