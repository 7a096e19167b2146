#include "app/AppDelegate.h"

#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/CloudAccount.h"
#include "platform/KeyValueStore.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/SaveFailureLog.h"
#include "platform/Scheduler.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "store/NoteFolder.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"
#include "store/WindowPosition.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr double saveRunnerPeriod = 2.0;
constexpr int terminationFlushMilliseconds = 2000;

// A record holds no infinity or NaN: other readers of the file could not parse it back.
float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

void AppDelegate::saveDirtyStickies()
{
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (controller->isWindowEdited())
                saveStickie(controller.get());
        }
    }
}

void AppDelegate::startSaveRunner()
{
    saveDirtyStickies();
    backUpIfDue();
    m_platform.scheduler.performAfterDelay(saveRunnerPeriod, this, [this] { startSaveRunner(); });
}

QVariantMap AppDelegate::plistFromController(StickieWindowController &controller)
{
    StickieWindow *window = controller.window();
    QVariantMap plist;
    plist.insert(StickiePlistKey::text, encryptString(controller.getText(), passphrase));
    // A note hidden with the others is still open.
    plist.insert(StickiePlistKey::visible, window->isVisible() || controller.isSetAside());
    plist.insert(StickiePlistKey::colour, controller.getColour());
    plist.insert(StickiePlistKey::fontName, controller.getFontName());
    plist.insert(StickiePlistKey::fontSize, controller.getFontSize());
    plist.insert(StickiePlistKey::fontColour, controller.getFontColour());
    plist.insert(StickiePlistKey::name, controller.stickieAutosaveName());
    plist.insert(StickiePlistKey::length, qint64(controller.getTextCount()));

    const QRectF frame = window->frame();
    const auto screen = ScreenGeometry::screenFrameOf(window);
    plist.insert(StickiePlistKey::origin,
                 KeyedArchive::archivePoint(QPointF(frame.x(), frame.y())));
    // Without a screen there are no fractions to record; the origin still places the note.
    if (auto relative =
            WindowPosition::relativePositionFor(frame, screen ? screen->size() : QSizeF(0, 0)))
        plist.insert(StickiePlistKey::relativePosition, KeyedArchive::archiveSize(*relative));
    plist.insert(StickiePlistKey::winSize, KeyedArchive::archiveSize(frame.size()));

    plist.insert(StickiePlistKey::collapsed, controller.isCollapsed());
    plist.insert(StickiePlistKey::expandedHeight,
                 QVariant(finiteOrZero(controller.expandedHeight())));
    // Only written when set, so the records of everyone else stay as they were.
    if (controller.isKeptAbove())
        plist.insert(StickiePlistKey::keepAbove, true);
    if (controller.isKeptBelow())
        plist.insert(StickiePlistKey::keepBelow, true);
    if (controller.isOnAllWorkspaces())
        plist.insert(StickiePlistKey::onAllWorkspaces, true);
    return plist;
}

void AppDelegate::saveStickie(StickieWindowController *controller)
{
    const qint64 loadedFrom = defaults->integerForKey(DefaultsKey::notesLoadedFrom);
    if (loadedFrom == NoteStore::iCloud && implementingUpdateFromiCloud) {
        // Refused in silence, and no failure: the flag stays up for the release to judge.
        controller->setWindowTitle();
        return;
    }
    const QVariantMap plist = plistFromController(*controller);
    // The flag stays up when the note folder refuses the write, so the next pass tries again
    // instead of losing the edit; those retries must not write their lines at every pass.
    bool settled = true;
    Log::Hold lines;
    if (loadedFrom == NoteStore::iCloud) {
        settled = saveStickieToiCloudStorage(plist);
    } else if (loadedFrom == NoteStore::local) {
        settled = saveStickieToLocalStorage(plist);
        reportSaveResult(*controller, settled);
    } else {
        Log::atVerbosity(1, QStringLiteral("Notes don't appear to have been loaded!!"));
    }
    m_saveFailures.saved(controller->stickieAutosaveName(), !settled, lines.take(),
                         m_platform.scheduler.now());
    if (settled)
        controller->window()->setDocumentEdited(false);
    controller->setWindowTitle();
}

bool AppDelegate::saveStickieToLocalStorage(const QVariantMap &plist)
{
    const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
    if (!name || !NoteName::isSafe(*name)) {
        Log::line(QStringLiteral("No name for note! Unable to save"));
        m_lastSaveFailure = QStringLiteral("the note has no usable name");
        return false;
    }
    const QString folder = getStickieDirectory();
    if (folder.isNull()) {
        Log::line(QStringLiteral("No save location for note! Unable to save"));
        m_lastSaveFailure =
            QStringLiteral("the note folder %1 cannot be had").arg(NoteFolder::location());
        return false;
    }
    const QString path = folder + u'/' + *name;
    Log::atVerbosity(4,
                     QStringLiteral("writing %1 to %2").arg(PlistValue::description(plist), path));
    QString error;
    if (!PropertyList::writeToFile(plist, path, &error)) {
        Log::line(QStringLiteral("the note stays unsaved and is tried again: %1").arg(error));
        Log::line(QStringLiteral("usuccessful saving to %1").arg(path));
        m_lastSaveFailure = error;
        return false;
    }
    return true;
}

void AppDelegate::releaseEmbargo()
{
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            // Placing a loaded window raises its flag; a note made or reopened since, or changed
            // since, keeps it.
            const auto loaded = m_loadedContent.find(controller.get());
            if (controller->isWindowEdited() && loaded != m_loadedContent.end() &&
                loaded->second == contentOf(*controller))
                controller->window()->setDocumentEdited(false);
        }
    }
    m_loadedContent.clear();
    implementingUpdateFromiCloud = false;
    // A release still scheduled belongs to a load that is over.
    ++m_embargoGeneration;
}

QVariantList AppDelegate::contentOf(StickieWindowController &controller)
{
    // The name too: a window opened since may sit where a dropped one was.
    return {controller.stickieAutosaveName(), controller.getText(),
            controller.getColour(),           controller.getFontName(),
            controller.getFontSize(),         controller.getFontColour(),
            controller.isCollapsed(),         controller.window()->isVisible(),
            controller.isKeptAbove(),         controller.isKeptBelow(),
            controller.isOnAllWorkspaces()};
}

void AppDelegate::rememberLoadedContent()
{
    m_loadedContent.clear();
    if (windowControllers) {
        for (const auto &controller : *windowControllers)
            m_loadedContent[controller.get()] = contentOf(*controller);
    }
}

void AppDelegate::terminate()
{
    // Not quit(): it closes every window first, and every open note would be saved as closed.
    QCoreApplication::exit(0);
}

void AppDelegate::applicationWillTerminate()
{
    // Also within a load's embargo: what the user made or changed meanwhile is not lost.
    saveEditsBeforeReload();
    rescueUnsavedNotes();
    if (defaults->integerForKey(DefaultsKey::notesLoadedFrom) == NoteStore::iCloud &&
        m_platform.cloud.ubiquityIdentityToken()) {
        if (KeyValueStore *store = m_platform.cloud.defaultStore()) {
            store->synchronize();
            // The process ends next: what is pending must leave the machine first.
            store->flush(terminationFlushMilliseconds);
            rescueRecordsNotKept(store->recordsNotKept());
        }
    }
}
