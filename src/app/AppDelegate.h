#pragma once

#include "platform/Platform.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class ApplicationMenu;
class QAbstractButton;
class QSlider;
class QPlainTextEdit;
class QWidget;
class StickieWindowController;
class UserDefaults;

// The application's hub: it owns every note window controller, loads notes from the stores,
// saves them, and carries the operations that the menus and the other windows call.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    using ControllerCollection = std::vector<std::unique_ptr<StickieWindowController>>;

    explicit AppDelegate(Platform platform, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The one delegate of the running application, for the windows that need to reach it.
    static AppDelegate *instance();

    // The built-in passphrase under which every note text is stored.
    static const QString passphrase;

    // --- launch and loading ---
    void applicationDidFinishLaunching();
    bool initialiseAppWithLocalStorage();
    QList<QVariantMap> getPlistsFromLocalStorage();
    void implementStickieFromPlist(const QVariantMap &plist);
    void newStickie();
    void focusStickieWithName(const QString &name);
    void addControllerToCollection(std::unique_ptr<StickieWindowController> controller);
    // Brings the application forward for a second launch: a new note, raised and focused.
    void handleAnotherLaunch();

    // --- command line: what a later launch asks of the running application ---
    // nullopt when done, otherwise why it could not be.
    std::optional<QString> answerLaunchRequest(const QString &command, const QString &argument);
    // A new note holding the text, raised and focused, saved at the next pass.
    void newStickieWithText(const QString &text);
    // Brings the note forward, reopening it when it is closed; nullopt when done.
    std::optional<QString> showStickieNamed(const QString &name);
    // Every open note to the front (the tray icon's click).
    void bringAllStickiesForward();

    // --- desktop: start at login, keep above ---
    bool startsAtLogin() const;
    void setStartsAtLogin(bool start);
    bool keyStickieKeptAbove() const;
    // Flips Keep Above Others of the key note; the next pass stores it with the note. The
    // note's new state.
    bool toggleKeepAbove();

    // --- note record: names, folder, text encryption ---
    QString getUniqueName();
    // The note folder's path, created when missing; a null string when it cannot be had.
    QString getStickieDirectory();
    QString encryptString(const QString &text, const QString &key);
    // nullopt when the text cannot be decoded, decrypted or read as UTF-8.
    std::optional<QString> decryptString(const QString &base64, const QString &key);

    // --- saving ---
    void startSaveRunner();
    // One pass: every note whose window is marked edited is saved.
    void saveDirtyStickies();
    void saveStickie(StickieWindowController *controller);
    // true when the record reached the note folder.
    bool saveStickieToLocalStorage(const QVariantMap &plist);
    void releaseEmbargo();
    void applicationWillTerminate();
    // Ends the event loop; applicationWillTerminate runs on the way out.
    void terminate();

    // --- cloud storage ---
    bool initialiseAppWithiCloudStorage();
    std::optional<QVariantList> getPlistsFromiCloudStorage();
    void saveStickieToiCloudStorage(const QVariantMap &plist);
    void defaultBackToLocalStorage();
    void runiCloudAlert();
    void registerForiCloudContainerNotifications();

    // --- note browsers ---
    // The line by which the browsers show a note: the start of its decrypted text.
    QString getSummaryForNote(const QVariantMap &plist);
    // Every record of the store the notes on screen came from, in listing or array order;
    // empty when none were loaded or no cloud account is known.
    QList<QVariantMap> getPlistsFromStoreInUse();
    // Deletes the note from the store in use: its file in the note folder, or its element of
    // the cloud array. false, with a log line and a beep, when it could not.
    bool deleteStickieFromStore(const QVariantMap &plist);
    // Opens the note's window, or brings it forward when the note already has one.
    void restoreStickie(const QVariantMap &plist);

    // --- preferences window ---
    void setPreferenceButtons();

    // --- note commands ---
    void setColour(int tag);
    // Font… and Text Colour… of the key note.
    void showFontPanel();
    void showTextColourPanel();
    void exportStickie();

    // --- state, named as the rest of the application knows it ---
    std::optional<ControllerCollection> windowControllers;
    UserDefaults *defaults = nullptr;
    QPointer<QAbstractButton> iCloudButon;
    QPointer<QAbstractButton> localButon;
    QPointer<QWidget> prefsWindow;
    QPointer<QSlider> focusTransparencySlider;
    QPointer<QPlainTextEdit> consoleOutputView;
    qint32 serialNumber = 0;
    bool implementingUpdateFromiCloud = false;

    Platform &platform() { return m_platform; }
    ApplicationMenu &applicationMenu() { return *m_menu; }
    StickieWindowController *controllerOfWindow(const QWidget *window) const;
    // The note controller whose window is the active window, if any.
    StickieWindowController *keyStickieController() const;

    // A font of that family when it is installed, at that size (0 gives the default size).
    static std::optional<QFont> fontWithName(const QString &name, float size);

private:
    // Saves the dirty windows of the current collection, closes them and drops it.
    void closeAllStickies();
    bool isNameTaken(const QString &name) const;
    void placeNewStickie(StickieWindowController &controller);
    void keepUndecryptableNote(const QString &name, const QVariant &text);
    void adoptFileNameWhenUnnamed(const QString &fileName, QVariantMap &plist);
    QString nameFromPlist(const QVariantMap &plist);
    void applyText(StickieWindowController &controller, const QVariantMap &plist);
    void applyColour(StickieWindowController &controller, const QVariantMap &plist);
    void applyFont(StickieWindowController &controller, const QVariantMap &plist);
    void applyFontColour(StickieWindowController &controller, const QVariantMap &plist);
    void applyPosition(StickieWindowController &controller, const QVariantMap &plist);
    QVariantMap plistFromController(StickieWindowController &controller);
    QList<QVariantMap> getClosedAndOpenPlistsFromiCloudStorage();
    bool deleteStickieFromLocalStorage(const QVariantMap &plist);
    bool deleteStickieFromiCloudStorage(const QVariantMap &plist);
    void failedToDelete(const QString &location);
    void dropControllersNamed(const QString &name);

    Platform m_platform;
    std::unique_ptr<ApplicationMenu> m_menu;
    std::optional<QPoint> m_lastCascadeTopLeft;
};
