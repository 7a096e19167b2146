#include "ApplicationMenu.h"

#include "ApplicationIcon.h"

#include "app/AppDelegate.h"
#include "note/ColourPalette.h"
#include "note/StickieWindow.h"
#include "note/WritingAids.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

ApplicationMenu::ApplicationMenu(AppDelegate &app)
    : m_app(app), m_menu(std::make_unique<QMenu>(QStringLiteral("Notelark")))
{
    newNoteAction = addCommand(tr("New Note"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newNoteAction, &QAction::triggered, &m_app, [this] { m_app.newStickie(); });
    closeNoteAction = addCommand(tr("Close Note"), QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeNoteAction, &QAction::triggered, &m_app, [] {
        if (auto *note = qobject_cast<StickieWindow *>(QApplication::activeWindow()))
            note->close();
    });
    addMenuSeparator();
    addColourMenu();
    fontAction = addCommand(tr("Font…"), QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(fontAction, &QAction::triggered, &m_app, [this] { m_app.showFontPanel(); });
    textColourAction =
        addCommand(tr("Text Colour…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(textColourAction, &QAction::triggered, &m_app, [this] { m_app.showTextColourPanel(); });
    checklistAction = addCommand(tr("Checklist"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    connect(checklistAction, &QAction::triggered, &m_app, [] {
        if (auto *note = qobject_cast<StickieWindow *>(QApplication::activeWindow()))
            note->writingAids()->toggleChecklist();
    });
    exportAction = addCommand(tr("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction, &QAction::triggered, &m_app, [this] { m_app.exportStickie(); });
    keepAboveAction =
        addCommand(tr("Keep Above Others"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    keepAboveAction->setCheckable(true);
    connect(keepAboveAction, &QAction::triggered, &m_app,
            [this] { keepAboveAction->setChecked(m_app.toggleKeepAbove()); });
    addMenuSeparator();
    noteManagerAction =
        addCommand(tr("Note &Manager…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    searchAction = addCommand(tr("&Search…"), QKeySequence(Qt::CTRL | Qt::Key_F));
    startAtLoginAction =
        addCommand(tr("Start at Login"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    startAtLoginAction->setCheckable(true);
    connect(startAtLoginAction, &QAction::triggered, &m_app, [this] {
        m_app.setStartsAtLogin(!m_app.startsAtLogin());
        refreshCheckStates();
    });
    connect(m_menu.get(), &QMenu::aboutToShow, this, &ApplicationMenu::refreshCheckStates);
    addPreferencesCommands();
    addMenuSeparator();
    quitAction = addCommand(tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, &m_app, &AppDelegate::terminate, Qt::QueuedConnection);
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
}

ApplicationMenu::~ApplicationMenu() = default;

void ApplicationMenu::refreshCheckStates()
{
    keepAboveAction->setChecked(m_app.keyStickieKeptAbove());
    startAtLoginAction->setChecked(m_app.startsAtLogin());
}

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

void ApplicationMenu::addMenuSeparator()
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_menu->addAction(separator);
    m_noteActions.append(separator);
}

void ApplicationMenu::addColourMenu()
{
    colourMenu = m_menu->addMenu(tr("Colour"));
    const QStringList names = ColourPalette::menuNames();
    for (int tag = 0; tag < names.size(); ++tag) {
        QAction *item = colourMenu->addAction(names.at(tag));
        item->setData(tag);
        connect(item, &QAction::triggered, &m_app, [this, tag] { m_app.setColour(tag); });
    }
    m_noteActions.append(colourMenu->menuAction());
}

void ApplicationMenu::addPreferencesCommands()
{
    preferencesAction = addCommand(tr("Preferences…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(preferencesAction, &QAction::triggered, &m_app, [this] { m_app.showPreferences(); });
    consoleAction = addCommand(tr("Console"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(consoleAction, &QAction::triggered, &m_app, [this] { m_app.showConsole(); });
    copyLocalToCloudAction =
        addCommand(tr("Copy Local Notes to Cloud"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    connect(copyLocalToCloudAction, &QAction::triggered, &m_app,
            [this] { m_app.copyLocalToiCloud(); });
    copyCloudToLocalAction =
        addCommand(tr("Copy Cloud Notes to Local"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    connect(copyCloudToLocalAction, &QAction::triggered, &m_app,
            [this] { m_app.copyiCloudToLocal(); });
}

void ApplicationMenu::showTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || m_tray)
        return;
    m_tray = new QSystemTrayIcon(ApplicationIcon::scalable(), this);
    m_tray->setToolTip(tr("Notelark: click to bring every note forward"));
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray, &QSystemTrayIcon::activated, &m_app, [this](auto reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_app.bringAllStickiesForward();
    });
    m_tray->show();
}
