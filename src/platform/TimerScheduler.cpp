#include "TimerScheduler.h"

#include <QTimer>

#include <cmath>

void TimerScheduler::performAfterDelay(double seconds, QObject *context, std::function<void()> call)
{
    const int milliseconds = static_cast<int>(std::lround(seconds * 1000.0));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(call));
}
