/*
 * Makes each of the application's commands once, as a QAction owned by this object, and hands the
 * same actions out through several lists. The note's right-click menu and m_noteActions hold the
 * same entries in the same order. Shortcut-only commands belong to no menu. The window list is a
 * subset with separators of its own, and the tray menu's plain items trigger the real commands.
 * Every handler calls into AppDelegate, and the setting toggles re-read the key note afterwards so
 * their ticks match it. The constructor's order matters: the window list, the tray menu and the
 * hide/show texts all read action pointers made before them, and m_tray is made only later by
 * showTrayIcon, so each use checks it for null.
 */
#include "ApplicationMenu.h"

#include "ApplicationIcon.h"

#include "app/AppDelegate.h"
#include "note/ColourPalette.h"
#include "note/StickieWindow.h"
#include "note/WritingAids.h"
#include "platform/DesktopNotification.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <iterator>

namespace {

// The colour names as the menu shows them, in tag order, for the translation tools to find.
constexpr const char *colourMenuTexts[] = {
    QT_TRANSLATE_NOOP("ColourPalette", "Blue"),   QT_TRANSLATE_NOOP("ColourPalette", "Brown"),
    QT_TRANSLATE_NOOP("ColourPalette", "Gray"),   QT_TRANSLATE_NOOP("ColourPalette", "Green"),
    QT_TRANSLATE_NOOP("ColourPalette", "Orange"), QT_TRANSLATE_NOOP("ColourPalette", "Pink"),
    QT_TRANSLATE_NOOP("ColourPalette", "Purple"), QT_TRANSLATE_NOOP("ColourPalette", "Red"),
    QT_TRANSLATE_NOOP("ColourPalette", "Yellow"), QT_TRANSLATE_NOOP("ColourPalette", "White"),
};

// A square of the colour with a thin darker edge, so that White shows on a white menu.
QIcon swatch(const QString &name)
{
    // A 16-pixel pixmap and a 13-pixel rectangle drawn from (1, 1): with its one-pixel pen the
    // rectangle covers pixels 1 to 14, leaving a transparent pixel on each side.
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The edge is the title strip's colour darkened to 1/1.3 of its brightness, which keeps it
    // visible even around White.
    painter.setPen(ColourPalette::titleStripColourForName(name).darker(130));
    painter.setBrush(ColourPalette::colourForName(name));
    painter.drawRect(1, 1, size - 3, size - 3);
    return QIcon(pixmap);
}

} // namespace

// The two menus are held by unique_ptr rather than given this object as parent, because a QWidget
// can only take another widget as its parent.
ApplicationMenu::ApplicationMenu(AppDelegate &app)
    : m_app(app), m_menu(std::make_unique<QMenu>(QStringLiteral("Notelark"))),
      m_trayMenu(std::make_unique<QMenu>(QStringLiteral("Notelark")))
{
    // The order of the addCommand and addMenuSeparator calls below is the order of the right-click
    // menu and of m_noteActions.
    newNoteAction = addCommand(tr("&New Note"), QKeySequence(Qt::CTRL | Qt::Key_N));
    // With m_app as the context object, the connection ends if the delegate is destroyed before
    // the action.
    connect(newNoteAction, &QAction::triggered, &m_app, [this] { m_app.newStickie(); });
    closeNoteAction = addCommand(tr("&Close Note"), QKeySequence(Qt::CTRL | Qt::Key_W));
    // Closes only when the active window is a note; from the preferences or console window the
    // shortcut does nothing.
    connect(closeNoteAction, &QAction::triggered, &m_app, [] {
        if (auto *note = qobject_cast<StickieWindow *>(QApplication::activeWindow()))
            note->close();
    });
    addMenuSeparator();
    addColourMenu();
    fontAction = addCommand(tr("&Font…"), QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(fontAction, &QAction::triggered, &m_app, [this] { m_app.showFontPanel(); });
    textColourAction =
        addCommand(tr("&Text Colour…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(textColourAction, &QAction::triggered, &m_app, [this] { m_app.showTextColourPanel(); });
    checklistAction = addCommand(tr("C&hecklist"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // Like Close Note, it acts on the active window only when that window is a note.
    connect(checklistAction, &QAction::triggered, &m_app, [] {
        if (auto *note = qobject_cast<StickieWindow *>(QApplication::activeWindow()))
            note->writingAids()->toggleChecklist();
    });
    addDesktopPlaceCommands();
    addMenuSeparator();
    exportAction = addCommand(tr("&Export…"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction, &QAction::triggered, &m_app, [this] { m_app.exportStickie(); });
    deleteNoteAction =
        addCommand(tr("&Delete Note…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    connect(deleteNoteAction, &QAction::triggered, &m_app, [this] { m_app.deleteKeyStickie(); });
    addMenuSeparator();
    noteManagerAction =
        addCommand(tr("Note &Manager…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    // Note Manager and Search get no handler here.
    searchAction = addCommand(tr("&Search…"), QKeySequence(Qt::CTRL | Qt::Key_F));
    addMenuSeparator();
    preferencesAction = addCommand(tr("&Preferences…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(preferencesAction, &QAction::triggered, &m_app, [this] { m_app.showPreferences(); });
    addMenuSeparator();
    quitAction = addCommand(tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Queued: terminate runs from the event loop once the triggered signal, and the menu that sent
    // it, have returned.
    connect(quitAction, &QAction::triggered, &m_app, &AppDelegate::terminate, Qt::QueuedConnection);

    // Shortcut-only commands go into no menu; they are gathered in m_shortcutOnlyActions.
    consoleAction =
        addShortcutOnlyCommand(tr("Show &Console"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(consoleAction, &QAction::triggered, &m_app, [this] { m_app.showConsole(); });
    copyLocalToCloudAction = addShortcutOnlyCommand(tr("Copy Local Notes to Clo&ud"),
                                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    connect(copyLocalToCloudAction, &QAction::triggered, &m_app,
            [this] { m_app.copyLocalToiCloud(); });
    copyCloudToLocalAction = addShortcutOnlyCommand(tr("Copy Clou&d Notes to Local"),
                                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    connect(copyCloudToLocalAction, &QAction::triggered, &m_app,
            [this] { m_app.copyiCloudToLocal(); });
    hideAllAction = addShortcutOnlyCommand(tr("&Hide All Notes"),
                                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    connect(hideAllAction, &QAction::triggered, &m_app, [this] { m_app.toggleAllStickies(); });
    startAtLoginAction = addShortcutOnlyCommand(tr("Start at Lo&gin"),
                                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    // The handler ignores the checked state the click produced: it flips what the delegate
    // reports, then sets the tick from the delegate again. If the change does not take, the tick
    // goes back.
    startAtLoginAction->setCheckable(true);
    connect(startAtLoginAction, &QAction::triggered, &m_app, [this] {
        m_app.setStartsAtLogin(!m_app.startsAtLogin());
        refreshCheckStates();
    });

    // Both builders use the pointers made above: buildWindowActions needs colourMenu, and
    // buildTrayMenu copies the commands' texts as they are now.
    buildWindowActions();
    buildTrayMenu();
    connect(&m_app, &AppDelegate::stickiesHiddenChanged, this,
            &ApplicationMenu::showWhatHidingDoesNext);
    // The application is still being made: its notes are not hidden yet.
    showWhatHidingDoesNext(false);
    // The ticks are read just before the menu opens, so they match whichever note is key at that
    // moment.
    connect(m_menu.get(), &QMenu::aboutToShow, this, &ApplicationMenu::refreshCheckStates);
    // Without a tray icon nothing is shown; the failure is only reported in the notes themselves.
    connect(&m_app, &AppDelegate::savesFailing, this, [this](const QString &reason) {
        if (m_tray)
            m_tray->showMessage(tr("Notes cannot be saved"),
                                tr("Your text is kept in the open notes (marked red) and saved "
                                   "as soon as the disk allows: %1")
                                    .arg(reason),
                                QSystemTrayIcon::Warning);
    });
    connect(&m_app, &AppDelegate::savesWorkAgain, this, [this] {
        if (m_tray)
            m_tray->showMessage(tr("Notes are saved again"), tr("Every note is saved."),
                                QSystemTrayIcon::Information);
    });
    // Unlike the save messages above, other failures still reach the user when there is no tray,
    // through tellFailure.
    connect(&m_app, &AppDelegate::failureNotice, this, &ApplicationMenu::tellFailure);
}

ApplicationMenu::~ApplicationMenu() = default;

void ApplicationMenu::addDesktopPlaceCommands()
{
    // Each of the three is a checkable command in the note's menu. The delegate does the toggling,
    // so the two keep-commands can clear each other.
    keepAboveAction = addNoteSettingCommand(tr("&Keep Above Others"),
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                                            [this] { m_app.toggleKeepAbove(); });
    keepBelowAction = addNoteSettingCommand(tr("Keep &Below Others"),
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
                                            [this] { m_app.toggleKeepBelow(); });
    allWorkspacesAction = addNoteSettingCommand(tr("Show on All &Workspaces"),
                                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
                                                [this] { m_app.toggleOnAllWorkspaces(); });
}

// A tick on the note's menu for one of its settings; a change of one may change another (above
// and below exclude each other), so every tick is shown afresh.
QAction *ApplicationMenu::addNoteSettingCommand(const QString &text, const QKeySequence &shortcut,
                                                std::function<void()> toggle)
{
    QAction *action = addCommand(text, shortcut);
    action->setCheckable(true);
    // The function is moved into the lambda, so each action owns its own copy. The refresh after
    // it shows the tick that the toggle may have cleared on the opposite setting.
    connect(action, &QAction::triggered, &m_app, [this, toggle = std::move(toggle)] {
        toggle();
        refreshCheckStates();
    });
    return action;
}

void ApplicationMenu::showWhatHidingDoesNext(bool hidden)
{
    // The two texts for one toggle use different mnemonics (&H, &A), so they do not clash with the
    // other entries of their own menus.
    hideAllAction->setText(hidden ? tr("S&how All Notes") : tr("&Hide All Notes"));
    showAllNotesAction->setText(hidden ? tr("Show &All Notes") : tr("Hide &All Notes"));
    // Kept in a member so a tray icon made later by showTrayIcon starts with the right tooltip.
    m_trayToolTip = hidden ? tr("Notelark: click to show every note")
                           : tr("Notelark: click to hide every note");
    if (m_tray)
        m_tray->setToolTip(m_trayToolTip);
}

void ApplicationMenu::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only Trigger toggles, the usual single click. The context menu needs no code here because
    // the tray shows it, and the other activation reasons are ignored.
    if (reason == QSystemTrayIcon::Trigger)
        m_app.toggleAllStickies();
}

void ApplicationMenu::refreshCheckStates()
{
    keepAboveAction->setChecked(m_app.keyStickieKeptAbove());
    keepBelowAction->setChecked(m_app.keyStickieKeptBelow());
    allWorkspacesAction->setChecked(m_app.keyStickieOnAllWorkspaces());
    startAtLoginAction->setChecked(m_app.startsAtLogin());
}

// Parented to this object, which owns it, and added both to the menu and to m_noteActions, so the
// list reproduces the menu.
QAction *ApplicationMenu::addCommand(const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setShortcut(shortcut);
    // Some desktops hide shortcuts in context menus, the only menus a note has.
    action->setShortcutVisibleInContextMenu(true);
    m_menu->addAction(action);
    m_noteActions.append(action);
    return action;
}

QAction *ApplicationMenu::addShortcutOnlyCommand(const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setShortcut(shortcut);
    m_shortcutOnlyActions.append(action);
    return action;
}

void ApplicationMenu::addMenuSeparator()
{
    // A separator is an action too, and it goes into the list as well as the menu, so a window
    // that takes the list shows the same groups.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_menu->addAction(separator);
    m_noteActions.append(separator);
}

void ApplicationMenu::addColourMenu()
{
    colourMenu = m_menu->addMenu(tr("C&olour"));
    // The group's default exclusive policy lets only one colour be ticked at a time.
    auto *group = new QActionGroup(colourMenu);
    const QStringList names = ColourPalette::menuNames();
    // A tag indexes both the palette's names and the menu texts, so the two lists must be equal in
    // length and in the same order.
    Q_ASSERT(names.size() == static_cast<qsizetype>(std::size(colourMenuTexts)));
    for (int tag = 0; tag < names.size(); ++tag) {
        QAction *item = colourMenu->addAction(
            swatch(names.at(tag)),
            QCoreApplication::translate("ColourPalette", colourMenuTexts[tag]));
        // The tag is stored on the item so that tickKeyWindowColour can map the item back to a
        // colour name.
        item->setData(tag);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, &m_app, [this, tag] { m_app.setColour(tag); });
    }
    connect(colourMenu, &QMenu::aboutToShow, this, &ApplicationMenu::tickKeyWindowColour);
    // The submenu enters the note's list as its menuAction, the entry that opens it.
    m_noteActions.append(colourMenu->menuAction());
}

void ApplicationMenu::tickKeyWindowColour()
{
    // Each item is ticked when the name for its tag equals the key window's colour. For example,
    // if the key note is "Green", only the item whose tag the palette maps to "Green" is ticked.
    const QString current = m_app.keyWindowColour();
    for (QAction *item : colourMenu->actions())
        item->setChecked(ColourPalette::colourNameForTag(item->data().toInt()) == current);
}

void ApplicationMenu::buildWindowActions()
{
    // The same action objects as the note's menu, so their triggers and shortcuts behave alike.
    // The separators are inserted in descending order, so no insert moves a later one's place:
    // [new, colour, manager, search, prefs, quit] becomes [new, sep, colour, sep, manager, search,
    // prefs, sep, quit].
    m_windowActions = {newNoteAction, colourMenu->menuAction(), noteManagerAction,
                       searchAction,  preferencesAction,        quitAction};
    // Separators of their own: the notes' separators belong to the notes' menu.
    for (int at : {5, 2, 1}) {
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        m_windowActions.insert(at, separator);
    }
}

void ApplicationMenu::buildTrayMenu()
{
    // A tray item copies only its command's text, taken once here, and no shortcut; triggering it
    // triggers the command, so the same handler runs.
    const auto mirror = [this](QAction *command) {
        QAction *item = m_trayMenu->addAction(command->text());
        connect(item, &QAction::triggered, command, &QAction::trigger);
        return item;
    };
    mirror(newNoteAction);
    // Hide All Notes or Show All Notes, whichever the next click does.
    showAllNotesAction = m_trayMenu->addAction(tr("Show &All Notes"));
    // Connected to the delegate directly rather than mirrored, because its text changes with each
    // toggle and mirror copies a text only once.
    connect(showAllNotesAction, &QAction::triggered, &m_app, [this] { m_app.toggleAllStickies(); });
    m_trayMenu->addSeparator();
    mirror(noteManagerAction);
    mirror(searchAction);
    m_trayMenu->addSeparator();
    mirror(preferencesAction);
    m_trayMenu->addSeparator();
    mirror(quitAction);
}

void ApplicationMenu::tellFailure(const QString &summary, const QString &details)
{
    // Falls back to a desktop notification when there is no tray icon, it is hidden, or the tray
    // cannot show messages.
    if (m_tray && m_tray->isVisible() && QSystemTrayIcon::supportsMessages())
        m_tray->showMessage(summary, details, QSystemTrayIcon::Warning);
    else
        DesktopNotification::show(summary, details);
}

void ApplicationMenu::showTrayIcon()
{
    // Returns without doing anything when the desktop has no tray or the icon already exists, so
    // repeated calls make one icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || m_tray)
        return;
    // Parented to this object, so it is destroyed with the menu object; the context menu stays
    // owned by m_trayMenu.
    m_tray = new QSystemTrayIcon(ApplicationIcon::scalable(), this);
    m_tray->setToolTip(m_trayToolTip);
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, &ApplicationMenu::trayActivated);
    m_tray->show();
}
