/*
 * Starts the application. It answers --version and --help without a display, refuses to start with
 * no display, and prefers XWayland. It then sets up QApplication and keeps one running instance
 * per home and config folder before building the delegate, its windows and the signals that save
 * on the way out. The order matters: the platform is made before the delegate, and the windows
 * after it, so they are destroyed before the delegate. The tray icon appears once launch has
 * finished.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationMenu.h"
#include "browsers/NoteBrowsers.h"
#include "app/ApplicationPlatform.h"
#include "platform/DisplayLossWatch.h"
#include "platform/FileDialogFolderChooser.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "prefs/ConsoleWindow.h"
#include "prefs/PreferencesWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

const char *const version = "Notelark 0.1.0";

// Scans every argument, and the first of the flags found decides; any other argument is ignored
// and startup goes on.
bool answeredWithoutDisplay(int argc, char **argv, int &exitCode)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", version);
            exitCode = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: notelark\n"
                        "Sticky notes on the desktop, saved automatically to\n"
                        "~/Library/Application Support/Notelark2.\n"
                        "Starting it again while it runs opens a new note in the running one.\n"
                        "\n"
                        "  --help     show this help\n"
                        "  --version  show the version\n");
            exitCode = 0;
            return true;
        }
    }
    return false;
}

bool hasDisplay()
{
    // A set QT_QPA_PLATFORM counts as a display even when empty, which lets a headless platform be
    // chosen explicitly.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Notes only go back where they were when the application may place its windows, which
// Wayland does not allow: prefer XWayland unless the user chose a platform.
void preferX11OnWayland()
{
    // Only when both a Wayland and an X display are present and the user chose no platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char **argv)
{
    int exitCode = 0;
    if (answeredWithoutDisplay(argc, argv, exitCode))
        return exitCode;
    if (!hasDisplay()) {
        std::fprintf(stderr, "notelark: no display (DISPLAY is not set); run it in a desktop "
                             "session, or headless with: xvfb-run -a notelark\n");
        return 1;
    }
    preferX11OnWayland();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Notelark"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.notelark.Notelark"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/io.github.notelark.Notelark.svg")));
    // Closing the last note does not quit: the application stays alive in the tray until Quit.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString configFolder = QFileInfo(UserDefaults::defaultFilePath()).absolutePath();
    // The key joins the home path and the config folder, so different users, or different config
    // folders, each get their own instance.
    SingleInstance instance(QDir::homePath() + u'|' + configFolder, configFolder);
    // When the lock cannot be taken at all, the run exits with 1. Otherwise the running instance
    // is asked to handle this launch, and this run exits with 0 if it answered or 1 if it did not.
    if (!instance.claim()) {
        if (!instance.lockFailure().isEmpty()) {
            Log::line(instance.lockFailure());
            return 1;
        }
        if (instance.notifyPrimary())
            return 0;
        Log::line(QStringLiteral("another Notelark is running for this user but does not answer"));
        return 1;
    }

    // Declared before the delegate, so it is destroyed after it, as local objects are destroyed in
    // reverse order.
    ApplicationPlatform platform;
    AppDelegate delegate(platform.platform());
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &delegate,
                     &AppDelegate::terminate);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    // The end of the desktop session: every edit is written before the session goes.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     &AppDelegate::applicationWillTerminate);
    DisplayLossWatch::install([&delegate] { delegate.applicationWillTerminate(); });
    QObject::connect(&instance, &SingleInstance::anotherLaunchRequested, &delegate,
                     &AppDelegate::handleAnotherLaunch);

    NoteBrowsers browsers(delegate);
    FileDialogFolderChooser folderChooser;
    PreferencesWindow preferences(delegate, folderChooser);
    ConsoleWindow console(delegate);
    // From the start, so the console holds the launch's own log lines too.
    delegate.pipeOutputToConsole();

    delegate.applicationDidFinishLaunching();
    // After launch has finished, so the tray's first click acts on notes that already exist.
    delegate.applicationMenu().showTrayIcon();
    return app.exec();
}
