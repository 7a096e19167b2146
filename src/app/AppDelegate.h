#pragma once

#include "platform/Platform.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <map>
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
    // true when the record reached the store.
    bool saveStickieToiCloudStorage(const QVariantMap &plist);
    void defaultBackToLocalStorage();
    void runiCloudAlert();
    void registerForiCloudContainerNotifications();
    void cleariCloudContainerNotifications();
    void iCloudAccountAvailabilityChanged();
    void iCloudKeyValueStoreDidChangeExternally();
    // The account's notes cannot be reached as the account stands (a wrong passphrase): tells
    // the user; the notes stay on this machine.
    void cloudStorageRefused(const QString &message);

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
    // What the user can change in a note, beyond where the window stands.
    static QVariantList contentOf(StickieWindowController &controller);
    void rememberLoadedContent();
    void saveEditsBeforeReload();
    // Where the user was before a rebuild: the key note, its cursor, selection and scroll.
    struct NotePlace {
        QString name;
        int anchor = 0;
        int position = 0;
        int verticalScroll = 0;
        int horizontalScroll = 0;
    };
    std::optional<NotePlace> placeOfKeyStickie() const;
    void returnTo(const NotePlace &place);
    // The key note's window outlives a rebuild when the store holds what it shows, so keys
    // typed meanwhile never land in a window that is going away.
    bool adoptKeptStickie(const QVariantMap &plist);
    void keepKeyStickie();

    Platform m_platform;
    std::unique_ptr<ApplicationMenu> m_menu;
    std::optional<QPoint> m_lastCascadeTopLeft;
    // What the last cloud load put in each window, by note name: lifting the embargo lowers only
    // the dirty flags that placing those windows raised, not a user's edit.
    std::map<QString, QVariantList> m_loadedContent;
    // Only the release scheduled by the latest cloud load lifts the embargo.
    quint64 m_embargoGeneration = 0;
    std::unique_ptr<StickieWindowController> m_keptStickie;
};
