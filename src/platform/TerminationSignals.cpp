#include "TerminationSignals.h"

#include "Log.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> handledSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only touch these: a plain int and write(2) are async-signal-safe.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
std::array<struct sigaction, handledSignals.size()> previousActions{};

// Set by the handler, cleared once the event loop has taken the request.
volatile sig_atomic_t unanswered = 0;

extern "C" void onUnansweredTermination(int)
{
    ::_exit(128 + SIGTERM);
}

// The event loop normally answers at once and the last save runs. A loop held up by a long
// operation could keep the process alive for good; then the process ends after a grace period
// or at a second signal, leaving the files as the last completed save wrote them.
extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (unanswered)
        ::_exit(128 + signalNumber);
    unanswered = 1;
    ::alarm(TerminationSignals::graceSeconds);
    const char byte = static_cast<char>(signalNumber);
    if (writeEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

bool makeSelfPipe()
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    // A full pipe must never block the handler; the signal is then already pending anyway.
    ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(pair[1], F_SETFL, ::fcntl(pair[1], F_GETFL) | O_NONBLOCK);
    readEnd = pair[1];
    writeEnd = pair[0];
    return true;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (readEnd >= 0) {
        Log::line(QStringLiteral("termination signals are already being watched"));
        return;
    }
    if (!makeSelfPipe()) {
        Log::line(QStringLiteral("cannot watch for termination signals: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char received[16];
        ssize_t count = 0;
        ::alarm(0);
        unanswered = 0;
        while ((count = ::read(readEnd, received, sizeof(received))) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                emit terminationRequested(static_cast<unsigned char>(received[i]));
        }
    });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &action, &previousActions[i]);
    struct sigaction alarmAction {};
    alarmAction.sa_handler = onUnansweredTermination;
    sigemptyset(&alarmAction.sa_mask);
    ::sigaction(SIGALRM, &alarmAction, &m_previousAlarmAction);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &previousActions[i], nullptr);
    ::alarm(0);
    ::sigaction(SIGALRM, &m_previousAlarmAction, nullptr);
    unanswered = 0;
    delete m_notifier;
    m_notifier = nullptr;
    const int oldWriteEnd = writeEnd;
    writeEnd = -1;
    ::close(oldWriteEnd);
    ::close(readEnd);
    readEnd = -1;
}
