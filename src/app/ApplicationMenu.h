#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class AppDelegate;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The application's commands as actions: every note window carries them (right-click menu
// and shortcuts), the other windows the ones that act there, and the tray icon its own menu.
class ApplicationMenu : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationMenu(AppDelegate &app);
    ~ApplicationMenu() override;

    // The note's right-click menu, in order (separators included).
    QList<QAction *> noteActions() const { return m_noteActions; }
    // Commands that every window carries for their shortcuts but no menu shows: they live in
    // Preferences.
    QList<QAction *> shortcutOnlyActions() const { return m_shortcutOnlyActions; }
    // The same for a window of the application's own (preferences, console): the commands that
    // act wherever the keyboard is, and the colour menu, which colours that window.
    QList<QAction *> windowActions() const { return m_windowActions; }
    // The note's right-click menu as one menu.
    QMenu *menu() const { return m_menu.get(); }
    // The tray icon's menu: only what needs no note in view, without shortcuts (none works
    // from the tray).
    QMenu *trayMenu() const { return m_trayMenu.get(); }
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
    QAction *checklistAction = nullptr;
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
    QAction *showAllNotesAction = nullptr;
    QMenu *colourMenu = nullptr;

private:
    QAction *addCommand(const QString &text, const QKeySequence &shortcut);
    QAction *addShortcutOnlyCommand(const QString &text, const QKeySequence &shortcut);
    void addColourMenu();
    void tickKeyWindowColour();
    void addMenuSeparator();
    void buildWindowActions();
    void buildTrayMenu();
    void tellFailure(const QString &summary, const QString &details);
    void addDesktopPlaceCommands();
    QAction *addNoteSettingCommand(const QString &text, const QKeySequence &shortcut,
                                   std::function<void()> toggle);
    // The tray's tooltip and Hide/Show All Notes say what they do next.
    void showWhatHidingDoesNext(bool hidden);

    AppDelegate &m_app;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QMenu> m_trayMenu;
    QList<QAction *> m_noteActions;
    QList<QAction *> m_shortcutOnlyActions;
    QList<QAction *> m_windowActions;
    QSystemTrayIcon *m_tray = nullptr;
    QString m_trayToolTip;
};
