#include "platform/MessageBoxAlertPresenter.h"
#include "platform/ModalSession.h"
#include "platform/TimerScheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Closes the first message box on screen, as the user's click on its button would.
bool closeMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
            box->buttons().constFirst()->click();
            return true;
        }
    }
    return false;
}

bool processEventsUntil(const std::function<bool()> &done, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(ModalScheduler, ACallDueWhileAMessageBoxIsOpenRunsAfterItClosesInTheMainLoop)
{
    TimerScheduler scheduler;
    MessageBoxAlertPresenter alerts;
    QObject context;
    std::vector<std::string> ran;
    scheduler.performAfterDelay(0.01, &context, [&] { ran.push_back("save pass"); });
    scheduler.performAfterDelay(0.02, &context, [&] { ran.push_back("release embargo"); });

    bool closed = false;
    bool ranWhileOpen = true;
    // Long after both calls fell due, the box is closed by its button.
    QTimer::singleShot(300, [&] {
        ranWhileOpen = !ran.empty();
        closed = closeMessageBox();
    });
    // Should the box not be found in time, nobody is left waiting for a human.
    QTimer::singleShot(10000, [] { closeMessageBox(); });
    const int answer = alerts.runModal(
        {QStringLiteral("Notes storage"), QStringLiteral("informative"), {QStringLiteral("OK")}});

    EXPECT_TRUE(closed);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(ranWhileOpen);
    EXPECT_FALSE(ModalSession::isOpen());
    // Not inside the code that showed the alert either: only once the main loop runs.
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(processEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"save pass", "release embargo"}));
}

TEST(ModalScheduler, CallsOfAGoneContextAreDroppedAndOthersRunUnheld)
{
    TimerScheduler scheduler;
    auto gone = std::make_unique<QObject>();
    QObject kept;
    int ran = 0;
    {
        const ModalSession alert;
        scheduler.performAfterDelay(0.0, gone.get(), [&] { ran += 100; });
        scheduler.performAfterDelay(0.0, &kept, [&] { ++ran; });
        processEventsUntil([] { return false; }, 50);
        EXPECT_EQ(ran, 0);
        gone.reset();
    }
    ASSERT_TRUE(processEventsUntil([&] { return ran != 0; }));
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(ran, 1);
    // With no session open, a call runs when it falls due.
    scheduler.performAfterDelay(0.0, &kept, [&] { ++ran; });
    EXPECT_TRUE(processEventsUntil([&] { return ran == 2; }));
}
