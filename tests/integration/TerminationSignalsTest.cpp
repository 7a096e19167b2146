#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit status of a child, or nullopt when it is still running after the timeout (it is then
// killed).
std::optional<int> exitStatusWithin(pid_t child, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        ::usleep(20 * 1000);
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::optional<int>(-1);
}

// A child that receives the signals and then never returns to an event loop.
pid_t busyChildAfter(int count)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (int i = 0; i < count; ++i)
        ::raise(SIGTERM);
    for (;;)
        ::sleep(1);
}

} // namespace

TEST(TerminationSignals, ASignalBecomesARequestOnTheEventLoop)
{
    TerminationSignals watch;
    QSignalSpy requested(&watch, &TerminationSignals::terminationRequested);
    ::raise(SIGHUP);
    EXPECT_TRUE(requested.wait(5000));
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.front().front().toInt(), SIGHUP);
}

// A process whose event loop is held up still ends: at once on a second signal, after the grace
// period otherwise.
TEST(TerminationSignals, ABusyProcessStillEnds)
{
    TerminationSignals watch;
    const pid_t twice = busyChildAfter(2);
    EXPECT_EQ(exitStatusWithin(twice, 10000), 128 + SIGTERM);
    const pid_t once = busyChildAfter(1);
    EXPECT_EQ(exitStatusWithin(once, (TerminationSignals::graceSeconds + 10) * 1000),
              128 + SIGTERM);
}
