#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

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
    // A click on the tray icon: the left button hides every note or shows them all in front.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    // What the tray icon's tooltip says the next click does.
    QString trayToolTip() const { return m_trayToolTip; }
    // The checkable commands show the key note's and the autostart file's state as they are now.
    void refreshCheckStates();

    QAction *newNoteAction = nullptr;
    QAction *closeNoteAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *fontAction = nullptr;
    QAction *textColourAction = nullptr;
    // Opened by the windows that main wires to them.
    QAction *noteManagerAction = nullptr;
    QAction *searchAction = nullptr;
    QAction *keepAboveAction = nullptr;
    QAction *keepBelowAction = nullptr;
    QAction *allWorkspacesAction = nullptr;
    QAction *deleteNoteAction = nullptr;
    // "Hide All Notes" or "Show All Notes", whichever it does now.
    QAction *hideAllAction = nullptr;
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
    void addDesktopPlaceCommands();
    // The tray's tooltip and Hide/Show All Notes say what they do next.
    void showWhatHidingDoesNext(bool hidden);

    AppDelegate &m_app;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_noteActions;
    QSystemTrayIcon *m_tray = nullptr;
    QString m_trayToolTip;
};
