#include "platform/ManualScheduler.h"
#include "platform/ModalSession.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ManualSchedulerTest : public ::testing::Test
{
protected:
    // Schedules a call that records its label and the clock when it runs.
    void schedule(double delay, const std::string &label, QObject *context = nullptr)
    {
        m_scheduler.performAfterDelay(delay, context ? context : &m_context,
                                      [this, label] { m_ran.push_back(label + "@" + timeNow()); });
    }

    std::string timeNow() const { return QString::number(m_scheduler.now(), 'f', 1).toStdString(); }

    ManualScheduler m_scheduler;
    QObject m_context;
    std::vector<std::string> m_ran;
};

TEST_F(ManualSchedulerTest, RunsDueCallsInOrderOfDueTimeThenOfScheduling)
{
    schedule(2.0, "c");
    schedule(0.5, "a");
    schedule(2.0, "d");
    schedule(1.0, "b");
    schedule(3.0, "later");

    EXPECT_EQ(m_scheduler.pendingCount(), 5);
    EXPECT_DOUBLE_EQ(m_scheduler.nextDueIn(), 0.5);

    m_scheduler.advanceBy(2.0);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"a@0.5", "b@1.0", "c@2.0", "d@2.0"}));
    EXPECT_DOUBLE_EQ(m_scheduler.now(), 2.0);
    EXPECT_EQ(m_scheduler.pendingCount(), 1);
    EXPECT_DOUBLE_EQ(m_scheduler.nextDueIn(), 1.0);
}

TEST_F(ManualSchedulerTest, NothingRunsBeforeItsDueTime)
{
    schedule(2.0, "save");
    m_scheduler.advanceBy(1.999);
    EXPECT_TRUE(m_ran.empty());
    m_scheduler.advanceBy(0.001);
    EXPECT_EQ(m_ran.size(), 1u);
    EXPECT_EQ(m_scheduler.pendingCount(), 0);
    EXPECT_LT(m_scheduler.nextDueIn(), 0.0);
}

TEST_F(ManualSchedulerTest, CallsScheduledByARunningCallCountFromItsDueTime)
{
    // A save runner that re-arms itself every 2 seconds.
    std::function<void()> pass = [&] {
        m_ran.push_back("pass@" + timeNow());
        m_scheduler.performAfterDelay(2.0, &m_context, pass);
    };
    m_scheduler.performAfterDelay(2.0, &m_context, pass);
    schedule(4.5, "other");

    m_scheduler.advanceBy(7.0);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"pass@2.0", "pass@4.0", "other@4.5", "pass@6.0"}));
    EXPECT_EQ(m_scheduler.pendingCount(), 1);
    EXPECT_DOUBLE_EQ(m_scheduler.nextDueIn(), 1.0);
}

TEST_F(ManualSchedulerTest, AZeroDelayCallFromARunningCallRunsInTheSameAdvance)
{
    m_scheduler.performAfterDelay(1.0, &m_context, [&] {
        m_ran.push_back("first");
        schedule(0.0, "second");
    });
    m_scheduler.advanceBy(1.0);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"first", "second@1.0"}));
}

TEST_F(ManualSchedulerTest, CallsWhoseContextDiedAreDropped)
{
    auto window = std::make_unique<QObject>();
    schedule(1.0, "gone", window.get());
    schedule(1.0, "kept");
    // The context may even die while earlier calls run.
    auto closing = std::make_unique<QObject>();
    m_scheduler.performAfterDelay(0.5, &m_context, [&] { closing.reset(); });
    schedule(2.0, "closed", closing.get());

    window.reset();
    m_scheduler.advanceBy(3.0);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"kept@1.0"}));
    EXPECT_EQ(m_scheduler.pendingCount(), 0);
}

TEST_F(ManualSchedulerTest, CallsDueDuringAModalSessionWaitUntilItCloses)
{
    schedule(1.0, "before");
    schedule(2.0, "during");
    schedule(2.5, "during too");
    m_scheduler.advanceBy(1.0);
    {
        const ModalSession alert;
        m_scheduler.advanceBy(3.0);
        EXPECT_EQ(m_ran, (std::vector<std::string>{"before@1.0"}));
        EXPECT_EQ(m_scheduler.pendingCount(), 2);
        EXPECT_DOUBLE_EQ(m_scheduler.nextDueIn(), 0.0);
        {
            // Closing a panel opened from the alert does not release them either.
            const ModalSession panel;
        }
        m_scheduler.advanceBy(1.0);
        EXPECT_EQ(m_ran.size(), 1u);
    }
    m_scheduler.advanceBy(0.0);
    EXPECT_EQ(m_ran, (std::vector<std::string>{"before@1.0", "during@5.0", "during too@5.0"}));
    EXPECT_EQ(m_scheduler.pendingCount(), 0);
}
