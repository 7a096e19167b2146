// Resident memory of the application with a hundred notes open, against a bare QApplication.

#include "OffscreenApplication.h"
#include "RealisticNoteFolder.h"
#include "ResidentMemory.h"
#include "TestEnvironment.h"
#include "TestPlatform.h"

#include "app/AppDelegate.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int noteCount = 100;

// Let the windows show and paint, and settle whatever else the launch posted.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenApplication application(argc, argv);

    TestEnvironment env;
    if (!RealisticNoteFolder::writeFolder(env.noteFolder(), noteCount, noteCount)) {
        std::fprintf(stderr, "cannot write the note folder %s\n", qPrintable(env.noteFolder()));
        return 1;
    }
    env.setDefault(DefaultsKey::storeOption, QVariant(NoteStore::local));
    settle();
    const auto baseline = residentKilobytes();

    TestPlatform platform;
    auto app = std::make_unique<AppDelegate>(platform.platform());
    app->applicationDidFinishLaunching();
    settle();
    const auto loaded = residentKilobytes();
    const auto opened = app->windowControllers ? app->windowControllers->size() : 0;

    if (!baseline || !loaded) {
        std::fprintf(stderr, "cannot read VmRSS from /proc/self/status\n");
        return 1;
    }
    if (opened != noteCount) {
        std::fprintf(stderr, "%zu of %d notes opened\n", opened, noteCount);
        return 1;
    }
    std::printf("resident memory (VmRSS)\n");
    std::printf("  QApplication only:          %8lld kB\n", static_cast<long long>(*baseline));
    std::printf("  after loading %d notes:    %8lld kB\n", noteCount,
                static_cast<long long>(*loaded));
    std::printf("  per note:                   %8.1f kB\n",
                double(*loaded - *baseline) / noteCount);

    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
