#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/ApplicationMenu.h"
#include "app/ApplicationPlatform.h"
#include "app/Translations.h"
#include "browsers/NoteBrowsers.h"
#include "cli/CommandLine.h"
#include "cli/ImportCommand.h"
#include "cli/InstanceClient.h"
#include "cli/NoteCatalogue.h"
#include "cloud/SyncedCloudAccount.h"
#include "platform/CursorBlinkTimeout.h"
#include "platform/DisplayLossWatch.h"
#include "platform/FileDialogFolderChooser.h"
#include "platform/Log.h"
#include "platform/SingleInstance.h"
#include "platform/StandardErrorPipe.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "prefs/ConsoleWindow.h"
#include "prefs/PreferencesWindow.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <variant>

#include <malloc.h>

namespace {

constexpr char desktopEntryId[] = "io.github.notelark.Notelark";

std::optional<int> answeredWithoutInstance(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::fputs(qUtf8Printable(CommandLine::helpText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", qUtf8Printable(CommandLine::versionText()));
        return 0;
    case CommandLine::Action::List:
        return NoteCatalogue::list(NoteCatalogue::readStoreInUse(stderr), commandLine.json, stdout);
    case CommandLine::Action::Search:
        return NoteCatalogue::search(NoteCatalogue::readStoreInUse(stderr), commandLine.term,
                                     commandLine.json, stdout);
    case CommandLine::Action::Import:
        if (commandLine.source.isNull())
            return ImportCommand::listSources(stdout);
        return std::nullopt;
    case CommandLine::Action::Backup:
        // Reads the store only; a running Notelark replaces note files whole, never in place.
        return ImportCommand::backUp(commandLine.file, stdout, stderr);
    default:
        return std::nullopt;
    }
}

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Notes only go back where they were when the application may place its windows, which
// Wayland does not allow: prefer XWayland unless the user chose a platform.
void preferX11OnWayland()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// Docks and launchers tie a window to its desktop entry by WM_CLASS (its instance name comes
// from RESOURCE_NAME) or, on Wayland, by the app id that the desktop file name sets.
void nameWindowsAfterDesktopEntry()
{
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", desktopEntryId);
}

} // namespace

int main(int argc, char **argv)
{
    // One heap for every thread. The note files are read on threads of their own, and each
    // note keeps a few small strings read there: in heaps of their own, those would pin pages
    // that the notes' later allocations never fill.
    ::mallopt(M_ARENA_MAX, 1);
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const auto parsed = CommandLine::parse(arguments);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "notelark: %s\n", qUtf8Printable(*error));
        return 2;
    }
    CommandLine commandLine = std::get<CommandLine>(parsed);
    if (auto exitCode = answeredWithoutInstance(commandLine))
        return *exitCode;
    if (commandLine.textFromStandardInput) {
        QString error;
        const auto text = InstanceClient::readText(stdin, error);
        if (!text) {
            std::fprintf(stderr, "notelark: %s\n", qUtf8Printable(error));
            return 2;
        }
        commandLine.text = *text;
    }

    const QString configFolder = QFileInfo(UserDefaults::defaultFilePath()).absolutePath();
    SingleInstance instance(QDir::homePath() + u'|' + configFolder, configFolder);
    if (!instance.tryLock()) {
        if (!instance.lockFailure().isEmpty()) {
            Log::line(instance.lockFailure());
            return 1;
        }
        QCoreApplication client(argc, argv);
        return InstanceClient::send(instance, commandLine, stderr);
    }
    // Nothing runs whose notes could be hidden, or that could quit.
    if (commandLine.action == CommandLine::Action::Quit ||
        commandLine.action == CommandLine::Action::HideAll) {
        std::fprintf(stderr, "notelark: Notelark is not running\n");
        return 1;
    }
    // None runs, and the lock keeps one from starting while the notes are written.
    if (commandLine.action == CommandLine::Action::Import)
        return ImportCommand::importIntoStore(commandLine.source, stdout, stderr);
    if (commandLine.action == CommandLine::Action::Restore)
        return ImportCommand::restoreIntoStore(commandLine.file, stdout, stderr);
    if (!hasDisplay()) {
        std::fprintf(stderr, "notelark: no display (DISPLAY is not set); run it in a desktop "
                             "session, or headless with: xvfb-run -a notelark\n");
        return 1;
    }
    preferX11OnWayland();
    nameWindowsAfterDesktopEntry();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Notelark"));
    QApplication::setDesktopFileName(QString::fromLatin1(desktopEntryId));
    QApplication::setWindowIcon(ApplicationIcon::forWindows());
    QApplication::setQuitOnLastWindowClosed(false);
    Translations::install(app);
    const CursorBlinkTimeout blinkTimeout;

    instance.claim();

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
    DisplayLossWatch::install([&delegate] {
        delegate.applicationWillTerminate();
        // Qt exits without running destructors: the last save's log lines, still in the
        // console's pipe, go out to the terminal or the journal before it does.
        delegate.pipe.reset();
    });
    instance.setRequestHandler([&delegate](const SingleInstance::Request &request) {
        return delegate.answerImportRequest(request.command, request.argument);
    });

    NoteBrowsers browsers(delegate);
    FileDialogFolderChooser folderChooser;
    PreferencesWindow preferences(delegate, folderChooser);
    if (auto *account = dynamic_cast<SyncedCloudAccount *>(&delegate.platform().cloud))
        preferences.followAccount(*account);
    ConsoleWindow console(delegate);
    // From the start, so the console holds the launch's own log lines too.
    delegate.pipeOutputToConsole();

    // Asked before the launch, which stores the answer to the first-run question.
    const bool firstRun =
        !UserDefaults(UserDefaults::defaultFilePath()).hasPersistentValue(DefaultsKey::storeOption);
    delegate.applicationDidFinishLaunching();
    if (firstRun)
        preferences.offerImport();
    delegate.applicationMenu().showTrayIcon();
    // The command that started this instance runs here, as it would in a running one.
    if (commandLine.action == CommandLine::Action::New ||
        commandLine.action == CommandLine::Action::Show) {
        const auto request = InstanceClient::requestFor(commandLine);
        if (auto refusal = delegate.answerLaunchRequest(request.command, request.argument))
            Log::line(*refusal);
    }
    return app.exec();
}
