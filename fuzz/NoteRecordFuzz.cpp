// Any note file given to the loader: it reads into a record whose numbers are finite and within
// a screen, and a real note window opens from it on the offscreen platform, as at launch.
#include "TestEnvironment.h"
#include "TestPlatform.h"

#include "app/AppDelegate.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Loader {
    Loader()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
        StickieWindow::setFrameAnimationsEnabled(false);
        environment = std::make_unique<TestEnvironment>();
        app = std::make_unique<AppDelegate>(platform.platform());
        UserDefaults::standardUserDefaults().setInteger(NoteStore::local,
                                                        DefaultsKey::notesLoadedFrom);
    }

    int argc = 1;
    char name[16] = "fuzz";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<TestEnvironment> environment;
    TestPlatform platform;
    std::unique_ptr<AppDelegate> app;
};

bool withinAScreen(double value)
{
    return std::isfinite(value) && std::abs(value) <= StickieRecord::maximumExtent;
}

void checkRecord(const StickieRecord &record)
{
    if (record.origin && !(withinAScreen(record.origin->x()) && withinAScreen(record.origin->y())))
        std::abort();
    if (record.winSize &&
        !(withinAScreen(record.winSize->width()) && withinAScreen(record.winSize->height())))
        std::abort();
    if (record.relativePosition && !(std::isfinite(record.relativePosition->width()) &&
                                     std::isfinite(record.relativePosition->height())))
        std::abort();
    if (record.expandedHeight && !withinAScreen(*record.expandedHeight))
        std::abort();
    if (record.fontSize && !(std::isfinite(*record.fontSize) && *record.fontSize >= 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Never destroyed: at exit Qt's own globals are already gone.
    static Loader &loader = *new Loader;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto plist = PropertyList::dictionaryFromXml(bytes);
    if (!plist)
        return 0;
    checkRecord(StickieRecord::fromPlist(*plist));
    loader.app->implementStickieFromPlist(*plist);
    QCoreApplication::processEvents();
    // The window fits the screens, and the record the save path would write from it holds no
    // non-finite number.
    const QSizeF screens = QGuiApplication::primaryScreen()->virtualGeometry().size();
    for (const auto &controller : *loader.app->windowControllers) {
        const QRectF frame = controller->window()->frame();
        if (frame.width() > screens.width() || frame.height() > screens.height() ||
            !std::isfinite(controller->expandedHeight()) ||
            controller->expandedHeight() > screens.height())
            std::abort();
    }
    loader.app->windowControllers.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
