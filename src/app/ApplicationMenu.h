#pragma once

#include <QList>
#include <QObject>

#include <memory>

class AppDelegate;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The application's commands as actions: every note window carries them (right-click menu
// and shortcuts) and the tray icon shows them.
class ApplicationMenu : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationMenu(AppDelegate &app);
    ~ApplicationMenu() override;

    // The actions a note window adds to itself, in menu order (separators included).
    QList<QAction *> noteActions() const { return m_noteActions; }
    // The same commands as one menu (the tray icon's, the application menu).
    QMenu *menu() const { return m_menu.get(); }
    // Shows the tray icon when the desktop has a tray.
    void showTrayIcon();
    // The checkable commands show the key note's and the autostart file's state as they are now.
    void refreshCheckStates();

    QAction *newNoteAction = nullptr;
    QAction *closeNoteAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *fontAction = nullptr;
    QAction *textColourAction = nullptr;
    QAction *checklistAction = nullptr;
    // Opened by the windows that main wires to them.
    QAction *noteManagerAction = nullptr;
    QAction *searchAction = nullptr;
    QAction *keepAboveAction = nullptr;
    QAction *startAtLoginAction = nullptr;
    QAction *quitAction = nullptr;
    QAction *preferencesAction = nullptr;
    QAction *consoleAction = nullptr;
    QAction *copyLocalToCloudAction = nullptr;
    QAction *copyCloudToLocalAction = nullptr;
    QMenu *colourMenu = nullptr;

private:
    QAction *addCommand(const QString &text, const QKeySequence &shortcut);
    void addColourMenu();
    void addPreferencesCommands();
    void addMenuSeparator();

    AppDelegate &m_app;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_noteActions;
    QSystemTrayIcon *m_tray = nullptr;
};
