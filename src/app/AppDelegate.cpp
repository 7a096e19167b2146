#include "AppDelegate.h"

#include "app/ApplicationMenu.h"
#include "app/ConsoleDisplay.h"
#include "note/FontName.h"
#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/AtomicFile.h"
#include "platform/CloudAccount.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/ModalSession.h"
#include "platform/PropertyList.h"
#include "platform/RegularFile.h"
#include "platform/ScreenGeometry.h"
#include "platform/StandardErrorPipe.h"
#include "platform/UserDefaults.h"
#include "store/NoteFileReader.h"
#include "store/NoteFolder.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"
#include "store/WindowPosition.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>

#include <algorithm>

#include <malloc.h>

namespace {

AppDelegate *s_instance = nullptr;

const QString stickieLayout = QStringLiteral("Stickie");

// Where the next new note goes: one step down and right of the last one, back to the top-left
// of the screen once a note would no longer fit.
constexpr int cascadeStep = 22;

} // namespace

const QString AppDelegate::notesArrayKey = QStringLiteral("notesArray");

AppDelegate::AppDelegate(Platform platform, QObject *parent)
    : QObject(parent), defaults(&UserDefaults::standardUserDefaults()), m_platform(platform),
      m_menu(std::make_unique<ApplicationMenu>(*this))
{
    s_instance = this;
    // Queued: the refusal arrives from inside the remote's network callback, where no modal
    // alert may run.
    connect(&m_platform.cloud, &CloudAccount::storageRefused, this,
            &AppDelegate::cloudStorageRefused, Qt::QueuedConnection);
}

AppDelegate::~AppDelegate()
{
    if (m_alertClosedListener >= 0)
        ModalSession::removeClosedListener(m_alertClosedListener);
    pipe.reset();
    windowControllers.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

AppDelegate *AppDelegate::instance()
{
    return s_instance;
}

void AppDelegate::applicationDidFinishLaunching()
{
    defaults = &UserDefaults::standardUserDefaults();
    defaults->setInteger(NoteStore::noneLoaded, DefaultsKey::notesLoadedFrom);
    // Asked before the defaults are registered, so a registered value never counts as an answer.
    if (!defaults->hasPersistentValue(DefaultsKey::storeOption))
        runiCloudAlert();
    serialNumber = 0;
    defaults->registerDefaults({
        {DefaultsKey::defaultColour, QStringLiteral("Yellow")},
        {DefaultsKey::prefsColour, QStringLiteral("Gray")},
        {DefaultsKey::consoleColour, QStringLiteral("Orange")},
        {DefaultsKey::nonFocusTransparency, QVariant(0.97f)},
        {DefaultsKey::verbosity, QVariant(qint64(0))},
        {DefaultsKey::storeOption, QVariant(NoteStore::local)},
        {DefaultsKey::showNotesInTaskbar, false},
        {DefaultsKey::newNotesOnAllWorkspaces, false},
        {DefaultsKey::trashNotesWithoutAsking, false},
    });
    if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::local)
        initialiseAppWithLocalStorage();
    if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::iCloud)
        initialiseAppWithiCloudStorage();
    if (prefsWindow) {
        if (auto *background = qobject_cast<StickieBackgroundView *>(prefsWindow.data()))
            background->setColour(defaults->stringForKey(DefaultsKey::prefsColour));
    }
    // The console is started before the defaults are registered, so that it holds the launch's
    // own lines; its colour is only known now.
    if (consoleOutputView) {
        if (auto *background = qobject_cast<StickieBackgroundView *>(consoleOutputView->window()))
            background->setColour(defaults->stringForKey(DefaultsKey::consoleColour));
    }
    setPreferenceButtons();
    startSaveRunner();
}

void AppDelegate::closeAllStickies()
{
    // Imported notes waiting for a window are in the store already: the next load opens them.
    m_stickiesToOpen.clear();
    if (windowControllers) {
        for (const auto &controller : *windowControllers) {
            if (controller->isWindowEdited())
                saveStickie(controller.get());
            controller->window()->close();
        }
    }
    windowControllers.reset();
}

bool AppDelegate::initialiseAppWithLocalStorage()
{
    // A cloud load's embargo ends here, before its windows' edits are saved where they came from.
    saveEditsBeforeReload();
    closeAllStickies();
    bool opened = false;
    // Windows open as their records arrive, while the later files are still being read.
    // Each window would take the keyboard in turn, and each hand-over is a round trip to the
    // window system and a repaint; only the last one opened takes it.
    m_openingWithoutFocus = true;
    // Of a closed note only the name matters here: it is taken, whoever else claims it.
    const PropertyList::Selection openNotes{
        StickiePlistKey::visible,
        [](const QVariant &visible) { return PlistValue::boolValue(visible); },
        {StickiePlistKey::name, StickiePlistKey::visible}};
    forEachPlistFromLocalStorage(
        [this, &opened](QVariantMap &&plist, bool amended) {
            if (!PlistValue::boolValue(plist.value(StickiePlistKey::visible)))
                return;
            implementStickieFromPlist(plist);
            if (amended)
                windowControllers->back()->window()->setDocumentEdited(true);
            opened = true;
        },
        openNotes);
    m_openingWithoutFocus = false;
    // The records were parsed on the reader threads, whose free memory their allocator would
    // keep for good: a folder of thousands of closed notes leaves none of it behind.
    ::malloc_trim(0);
    if (opened && !m_keptStickie && !m_stickiesHidden)
        windowControllers->back()->showWindow();
    defaults->setInteger(NoteStore::local, DefaultsKey::notesLoadedFrom);
    if (opened)
        return true;
    Log::atVerbosity(4, QStringLiteral("first time running"));
    newStickie();
    return false;
}

QList<QVariantMap> AppDelegate::getPlistsFromLocalStorage()
{
    QList<QVariantMap> plists;
    forEachPlistFromLocalStorage(
        [&plists](QVariantMap &&plist, bool) { plists.append(std::move(plist)); });
    return plists;
}

void AppDelegate::forEachPlistFromLocalStorage(
    const PlistTaker &take, const std::optional<PropertyList::Selection> &selection)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull())
        return;
    const std::vector<NoteFolder::Entry> entries = NoteFolder::entries(folder);
    NoteFolder::removeStaleTemporaries(folder, entries);
    std::vector<const NoteFolder::Entry *> notes;
    QStringList paths;
    for (const NoteFolder::Entry &entry : entries) {
        if (entry.name.isEmpty() || entry.name.startsWith(u'.'))
            continue;
        notes.push_back(&entry);
        paths.append(folder + u'/' + entry.name);
    }
    QSet<QString> claimed;
    NoteFileReader::readInOrder(
        paths,
        [&](qsizetype index, std::optional<QVariantMap> &&plist) {
            const NoteFolder::Entry &entry = *notes[size_t(index)];
            const QString &path = paths.at(index);
            if (!plist) {
                Log::line(QStringLiteral("skipping %1: not a note file").arg(path));
                return;
            }
            if (entry.symLink)
                Log::line(
                    QStringLiteral("%1 is a symbolic link; the note's next save replaces the "
                                   "link with its own file and leaves the link's target as it is")
                        .arg(path));
            const bool adopted = adoptFileNameWhenUnnamed(entry.name, *plist);
            const bool renamed = claimOwnName(folder, entry.name, *plist, claimed);
            take(std::move(*plist), adopted || renamed);
        },
        selection);
}

// One window per name: a record whose name an earlier record took, or that names another
// file already there (a copy made by a sync tool or by hand), would save over that note.
bool AppDelegate::claimOwnName(const QString &folder, const QString &fileName, QVariantMap &plist,
                               QSet<QString> &claimed)
{
    const QString name = plist.value(StickiePlistKey::name).toString();
    const bool othersFile = name != fileName && NoteFolder::entryExists(folder + u'/' + name);
    if (!claimed.contains(name) && !othersFile) {
        claimed.insert(name);
        return false;
    }
    QString own = fileName;
    if (!NoteName::isSafe(own) || claimed.contains(own)) {
        do {
            own = getUniqueName();
        } while (claimed.contains(own));
    }
    Log::line(QStringLiteral("%1/%2 holds note %3, which another note has; it opens as %4")
                  .arg(folder, fileName, name, own));
    plist.insert(StickiePlistKey::name, own);
    claimed.insert(own);
    return true;
}

// A note whose text cannot be decrypted opens empty, and its next save would replace the
// stored text for good: its file is kept as a hidden copy, which no reader takes for a note.
void AppDelegate::keepUndecryptableNote(const QString &name, const std::optional<QString> &text)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull())
        return;
    const QString path = folder + u'/' + name;
    const auto stored = PropertyList::dictionaryWithContentsOfFile(path);
    if (!stored || StickieRecord::fromPlist(*stored).text != text)
        return; // the note's next save does not replace this text
    const QString copy = folder + QStringLiteral("/.%1.undecryptable").arg(name);
    if (!QFile::exists(copy)) {
        const RegularFile::Contents original = RegularFile::read(path, PropertyList::largestFile);
        if (original.isRead())
            AtomicFile::write(copy, original.bytes);
    }
    Log::line(
        QStringLiteral("unable to decrypt the text of %1; the file is kept as %2").arg(path, copy));
}

// A note without a usable name would be saved under a fresh one beside its old file, and both
// would open at every later launch; the file's own name is the name it was saved under.
bool AppDelegate::adoptFileNameWhenUnnamed(const QString &fileName, QVariantMap &plist)
{
    const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
    if (name && NoteName::isSafe(*name))
        return false;
    Log::line(QStringLiteral("note %1 has no usable name; it keeps its file name").arg(fileName));
    plist.insert(StickiePlistKey::name, fileName);
    return true;
}

void AppDelegate::implementStickieFromPlist(const QVariantMap &plist)
{
    const StickieRecord record = StickieRecord::fromPlist(plist);
    auto controller = std::make_unique<StickieWindowController>(stickieLayout);
    controller->setStickieAutosaveName(nameFromRecord(record));
    const std::optional<QString> text = textFromRecord(controller->stickieAutosaveName(), record);
    applyColour(*controller, record);
    applyFont(*controller, record);
    applyFontColour(*controller, record);
    applyPosition(*controller, record);
    applyDesktopPlace(*controller, record);
    // Placing the window raised its flag; a shown note that stands just where its record says
    // has nothing new to save, and a thousand of them would all be written again.
    if (record.visible && standsAsRecorded(*controller->window(), record))
        controller->window()->setDocumentEdited(false);
    if (record.expandedHeight)
        controller->setExpandedHeight(shownHeight(*record.expandedHeight));
    // The window is made with the title its text gives, rather than told a second one; a
    // record without text is a note without text, not a new note.
    controller->setWindowTitle(text.value_or(QString()));
    if (m_stickiesHidden && record.visible) {
        // A load while the notes are hidden keeps them hidden.
        controller->setSetAside(true);
    } else if (m_keptStickie || m_openingWithoutFocus) {
        // Shown behind the key note, and as clear as any note that is not key.
        controller->updateWindowTransparency();
        controller->window()->show();
        controller->window()->raise();
    } else {
        controller->showWindow();
    }
    // Once shown: the text view lays its text out once, at the width it shows it; text given
    // before the first show is laid out again when the view learns its size.
    if (text)
        controller->setText(*text);
    // After the text: a folded note shows the title its text gives.
    controller->setCollapsed(record.collapsed);
    addControllerToCollection(std::move(controller));
}

// An unfolded note taller than every screen together could never be seen whole or moved.
float AppDelegate::shownHeight(float expandedHeight)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return expandedHeight;
    return std::min(expandedHeight, float(screen->virtualGeometry().height()));
}

QString AppDelegate::nameFromRecord(const StickieRecord &record)
{
    if (record.name && NoteName::isSafe(*record.name))
        return *record.name;
    const QString fresh = getUniqueName();
    // A name that is not a safe file name would write outside the note folder.
    if (record.hasName)
        Log::line(QStringLiteral("note name \"%1\" cannot be used as a file name; the note is "
                                 "saved as %2")
                      .arg(record.storedName, fresh));
    return fresh;
}

std::optional<QString> AppDelegate::textFromRecord(const QString &name, const StickieRecord &record)
{
    if (!record.hasText)
        return std::nullopt;
    const auto decrypted = record.text ? decryptString(*record.text, passphrase) : std::nullopt;
    if (!decrypted)
        keepUndecryptableNote(name, record.text);
    return decrypted.value_or(QString());
}

void AppDelegate::applyColour(StickieWindowController &controller, const StickieRecord &record)
{
    if (record.colour)
        controller.window()->contentView()->setColour(*record.colour);
    else
        controller.window(); // the layout loads here whatever the record holds
}

void AppDelegate::applyFont(StickieWindowController &controller, const StickieRecord &record)
{
    if (!record.fontName || !record.fontSize)
        return;
    if (auto font = fontWithName(*record.fontName, *record.fontSize))
        controller.setFont(*font);
}

std::optional<QFont> AppDelegate::fontWithName(const QString &name, float size)
{
    return FontName::fontNamed(name, size);
}

void AppDelegate::applyFontColour(StickieWindowController &controller, const StickieRecord &record)
{
    if (record.fontColour)
        controller.setFontColour(*record.fontColour);
}

void AppDelegate::applyPosition(StickieWindowController &controller, const StickieRecord &record)
{
    StickieWindow *window = controller.window();
    const auto screen = ScreenGeometry::screenFrameOf(window);
    const QSizeF screenSize = screen ? screen->size() : QSizeF(0, 0);
    const auto placement = WindowPosition::placementFromRecord(
        record.hasRelativePosition, record.relativePosition, record.hasWinSize, record.winSize,
        record.hasOrigin, record.origin, screenSize);
    switch (placement.kind) {
    case WindowPosition::Placement::MoveOrigin:
        window->setFrameOrigin(QPointF(placement.frame.x(), placement.frame.y()));
        break;
    case WindowPosition::Placement::SetFrame:
        window->setFrame(placement.frame, false);
        break;
    case WindowPosition::Placement::KeepLayoutFrame:
        break;
    }
    // A record made on a larger or a second screen must not leave the note out of reach, nor
    // larger than every screen together.
    QRectF frame = window->frame();
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        const QSizeF screens = primary->virtualGeometry().size();
        if (frame.width() > screens.width() || frame.height() > screens.height()) {
            frame.setSize(frame.size().boundedTo(screens));
            window->setFrame(frame, false);
            frame = window->frame();
        }
    }
    const QRectF visible = ScreenGeometry::keptOnScreen(frame);
    if (visible != frame)
        window->setFrame(visible, false);
}

bool AppDelegate::standsAsRecorded(StickieWindow &window, const StickieRecord &record)
{
    const auto screen = ScreenGeometry::screenFrameOf(&window);
    return WindowPosition::recordHoldsFrame(window.frame(), screen ? screen->size() : QSizeF(0, 0),
                                            record.hasRelativePosition, record.relativePosition,
                                            record.hasWinSize, record.winSize, record.hasOrigin,
                                            record.origin);
}

void AppDelegate::applyDesktopPlace(StickieWindowController &controller,
                                    const StickieRecord &record)
{
    controller.setShownInTaskbar(notesShownInTaskbar());
    controller.setOnAllWorkspaces(record.onAllWorkspaces);
    controller.setKeptAbove(record.keepAbove);
    controller.setKeptBelow(record.keepBelow);
}

void AppDelegate::newStickie()
{
    showAllStickies();
    auto controller = std::make_unique<StickieWindowController>(stickieLayout);
    controller->setStickieAutosaveName(getUniqueName());
    controller->setShownInTaskbar(notesShownInTaskbar());
    controller->setOnAllWorkspaces(defaults->boolForKey(DefaultsKey::newNotesOnAllWorkspaces));
    placeNewStickie(*controller);
    controller->showWindow();
    // Only the user's changes make a new note worth storing, not where the cascade put it.
    controller->window()->setDocumentEdited(false);
    addControllerToCollection(std::move(controller));
}

void AppDelegate::placeNewStickie(StickieWindowController &controller)
{
    StickieWindow *window = controller.window();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QPoint step(cascadeStep, cascadeStep);
    QPoint topLeft =
        m_lastCascadeTopLeft ? *m_lastCascadeTopLeft + step : available.topLeft() + 2 * step;
    if (!available.contains(QRect(topLeft, window->size())))
        topLeft = available.topLeft() + step;
    window->move(topLeft);
    m_lastCascadeTopLeft = topLeft;
}

void AppDelegate::focusStickieWithName(const QString &name)
{
    showAllStickies();
    if (!windowControllers)
        return;
    for (const auto &controller : *windowControllers) {
        if (controller->stickieAutosaveName() == name) {
            StickieWindow *window = controller->window();
            window->show();
            window->raise();
            window->activateWindow();
        }
    }
}

void AppDelegate::addControllerToCollection(std::unique_ptr<StickieWindowController> controller)
{
    if (!windowControllers) {
        windowControllers.emplace();
        windowControllers->reserve(6);
    }
    controller->window()->addActions(m_menu->noteActions() + m_menu->shortcutOnlyActions());
    controller->window()->setMenuActions(m_menu->noteActions());
    connect(controller->window(), &StickieWindow::windowMenuAboutToShow, m_menu.get(),
            &ApplicationMenu::refreshCheckStates);
    windowControllers->push_back(std::move(controller));
}

void AppDelegate::handleAnotherLaunch()
{
    newStickie();
}

StickieWindowController *AppDelegate::controllerOfWindow(const QWidget *window) const
{
    if (!window || !windowControllers)
        return nullptr;
    for (const auto &controller : *windowControllers) {
        if (controller->isWindowLoaded() && controller->window() == window)
            return controller.get();
    }
    return nullptr;
}

StickieWindowController *AppDelegate::keyStickieController() const
{
    return controllerOfWindow(QApplication::activeWindow());
}
