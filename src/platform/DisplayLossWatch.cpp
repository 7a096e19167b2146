#include "DisplayLossWatch.h"

#include <QtGlobal>

namespace {

QtMessageHandler s_previousHandler = nullptr;
std::function<void()> s_onDisplayLost;
bool s_reported = false;

void watchMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_previousHandler)
        s_previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
    // Once only: the last call may itself touch the broken connection and warn again.
    if (!s_reported && s_onDisplayLost && DisplayLossWatch::announcesDisplayLoss(message)) {
        s_reported = true;
        s_onDisplayLost();
    }
}

} // namespace

void DisplayLossWatch::install(std::function<void()> onDisplayLost)
{
    s_onDisplayLost = std::move(onDisplayLost);
    s_previousHandler = qInstallMessageHandler(watchMessage);
}

bool DisplayLossWatch::announcesDisplayLoss(const QString &message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"));
}
