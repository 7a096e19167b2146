#include "OffscreenApplication.h"

#include "note/StickieWindow.h"

namespace {

QtMessageHandler s_nextHandler = nullptr;

void dropUnsupportedFeatureWarnings(QtMsgType type, const QMessageLogContext &context,
                                    const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (s_nextHandler)
        s_nextHandler(type, context, message);
}

} // namespace

OffscreenApplication::OffscreenApplication(int &argc, char **argv)
    : QApplication(prepare(argc), argv)
{
    setQuitOnLastWindowClosed(false);
    StickieWindow::setFrameAnimationsEnabled(false);
}

// Runs before QApplication is built: the platform is chosen there.
int &OffscreenApplication::prepare(int &argc)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    s_nextHandler = qInstallMessageHandler(dropUnsupportedFeatureWarnings);
    return argc;
}
