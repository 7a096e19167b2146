#include "AppDelegate.h"

#include "app/ApplicationMenu.h"
#include "note/StickieBackgroundView.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"
#include "platform/CloudAccount.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "store/NoteName.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"
#include "store/WindowPosition.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QScreen>

namespace {

AppDelegate *s_instance = nullptr;

const QString stickieLayout = QStringLiteral("Stickie");

// Where the next new note goes: one step down and right of the last one, back to the top-left
// of the screen once a note would no longer fit.
constexpr int cascadeStep = 22;

} // namespace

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
    });
    if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::local)
        initialiseAppWithLocalStorage();
    if (defaults->integerForKey(DefaultsKey::storeOption) == NoteStore::iCloud)
        initialiseAppWithiCloudStorage();
    if (prefsWindow) {
        if (auto *background = qobject_cast<StickieBackgroundView *>(prefsWindow.data()))
            background->setColour(defaults->stringForKey(DefaultsKey::prefsColour));
    }
    setPreferenceButtons();
    startSaveRunner();
}

void AppDelegate::closeAllStickies()
{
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
    closeAllStickies();
    bool opened = false;
    for (const QVariantMap &plist : getPlistsFromLocalStorage()) {
        if (PlistValue::boolValue(plist.value(StickiePlistKey::visible))) {
            implementStickieFromPlist(plist);
            opened = true;
        }
    }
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
    const QString folder = getStickieDirectory();
    if (folder.isNull())
        return plists;
    const QStringList entries = QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.isEmpty() || entry.startsWith(u'.'))
            continue;
        const QString path = folder + u'/' + entry;
        auto plist = PropertyList::dictionaryWithContentsOfFile(path);
        if (!plist) {
            Log::line(QStringLiteral("skipping %1: not a note file").arg(path));
            continue;
        }
        adoptFileNameWhenUnnamed(entry, *plist);
        plists.append(*plist);
    }
    return plists;
}

// A note whose text cannot be decrypted opens empty, and its next save would replace the
// stored text for good: its file is kept as a hidden copy, which no reader takes for a note.
void AppDelegate::keepUndecryptableNote(const QString &name, const QVariant &text)
{
    const QString folder = getStickieDirectory();
    if (folder.isNull())
        return;
    const QString path = folder + u'/' + name;
    const auto stored = PropertyList::dictionaryWithContentsOfFile(path);
    if (!stored || stored->value(StickiePlistKey::text) != text)
        return; // the note's next save does not replace this text
    const QString copy = folder + QStringLiteral("/.%1.undecryptable").arg(name);
    if (!QFile::exists(copy))
        QFile::copy(path, copy);
    Log::line(
        QStringLiteral("unable to decrypt the text of %1; the file is kept as %2").arg(path, copy));
}

// A note without a usable name would be saved under a fresh one beside its old file, and both
// would open at every later launch; the file's own name is the name it was saved under.
void AppDelegate::adoptFileNameWhenUnnamed(const QString &fileName, QVariantMap &plist)
{
    const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::name));
    if (name && NoteName::isSafe(*name))
        return;
    Log::line(QStringLiteral("note %1 has no usable name; it keeps its file name").arg(fileName));
    plist.insert(StickiePlistKey::name, fileName);
}

void AppDelegate::implementStickieFromPlist(const QVariantMap &plist)
{
    auto controller = std::make_unique<StickieWindowController>(stickieLayout);
    controller->setStickieAutosaveName(nameFromPlist(plist));
    applyText(*controller, plist);
    applyColour(*controller, plist);
    applyFont(*controller, plist);
    applyFontColour(*controller, plist);
    applyPosition(*controller, plist);
    controller->setCollapsed(PlistValue::boolValue(plist.value(StickiePlistKey::collapsed)));
    if (auto height = PlistValue::doubleValue(plist.value(StickiePlistKey::expandedHeight)))
        controller->setExpandedHeight(static_cast<float>(*height));
    if (m_keptStickie)
        controller->window()->show(); // the kept key note keeps the keyboard
    else
        controller->showWindow();
    addControllerToCollection(std::move(controller));
}

QString AppDelegate::nameFromPlist(const QVariantMap &plist)
{
    const QVariant stored = plist.value(StickiePlistKey::name);
    const auto name = PlistValue::stringValue(stored);
    if (name && NoteName::isSafe(*name))
        return *name;
    const QString fresh = getUniqueName();
    // A name that is not a safe file name would write outside the note folder.
    if (stored.isValid())
        Log::line(QStringLiteral("note name \"%1\" cannot be used as a file name; the note is "
                                 "saved as %2")
                      .arg(stored.toString(), fresh));
    return fresh;
}

void AppDelegate::applyText(StickieWindowController &controller, const QVariantMap &plist)
{
    const QVariant text = plist.value(StickiePlistKey::text);
    if (!text.isValid())
        return;
    const auto encrypted = PlistValue::stringValue(text);
    const auto decrypted = encrypted ? decryptString(*encrypted, passphrase) : std::nullopt;
    if (!decrypted)
        keepUndecryptableNote(controller.stickieAutosaveName(), text);
    controller.setText(decrypted.value_or(QString()));
}

void AppDelegate::applyColour(StickieWindowController &controller, const QVariantMap &plist)
{
    if (auto colour = PlistValue::stringValue(plist.value(StickiePlistKey::colour)))
        controller.window()->contentView()->setColour(*colour);
    else
        controller.window(); // the layout loads here whatever the record holds
}

void AppDelegate::applyFont(StickieWindowController &controller, const QVariantMap &plist)
{
    const auto name = PlistValue::stringValue(plist.value(StickiePlistKey::fontName));
    const auto size = PlistValue::doubleValue(plist.value(StickiePlistKey::fontSize));
    if (!name || !size)
        return;
    if (auto font = fontWithName(*name, static_cast<float>(*size)))
        controller.setFont(*font);
}

std::optional<QFont> AppDelegate::fontWithName(const QString &name, float size)
{
    if (name.isEmpty() || !QFontDatabase::hasFamily(name))
        return std::nullopt;
    QFont font(name);
    // Size 0 asks for the default size, as the platform's font lookup does.
    font.setPointSizeF(size > 0.0f ? size : 12.0);
    return font;
}

void AppDelegate::applyFontColour(StickieWindowController &controller, const QVariantMap &plist)
{
    if (auto data = PlistValue::dataValue(plist.value(StickiePlistKey::fontColour)))
        controller.setFontColour(*data);
}

void AppDelegate::applyPosition(StickieWindowController &controller, const QVariantMap &plist)
{
    StickieWindow *window = controller.window();
    const auto screen = ScreenGeometry::screenFrameOf(window);
    const QSizeF screenSize = screen ? screen->size() : QSizeF(0, 0);
    const auto data = [&plist](const QString &key) {
        return PlistValue::dataValue(plist.value(key)).value_or(QByteArray());
    };
    const auto origin = KeyedArchive::unarchivePoint(data(StickiePlistKey::origin));
    const auto placement = WindowPosition::placementFromRecord(
        plist.contains(StickiePlistKey::relativePosition),
        KeyedArchive::unarchiveSize(data(StickiePlistKey::relativePosition)),
        plist.contains(StickiePlistKey::winSize),
        KeyedArchive::unarchiveSize(data(StickiePlistKey::winSize)),
        plist.contains(StickiePlistKey::origin), origin, screenSize);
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
    // A record made on a larger or a second screen must not leave the note out of reach.
    const QRectF frame = window->frame();
    const QRectF visible = ScreenGeometry::keptOnScreen(frame);
    if (visible != frame)
        window->setFrame(visible, false);
}

void AppDelegate::newStickie()
{
    auto controller = std::make_unique<StickieWindowController>(stickieLayout);
    controller->setStickieAutosaveName(getUniqueName());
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
    controller->window()->addActions(m_menu->noteActions());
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
