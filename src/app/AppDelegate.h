#pragma once

#include "platform/Platform.h"
#include "platform/PropertyList.h"
#include "store/SaveFailureLog.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ApplicationMenu;
class ConsoleDisplay;
class StandardErrorPipe;
class QAbstractButton;
class QSlider;
class QPlainTextEdit;
class QWidget;
class StickieWindow;
class StickieWindowController;
struct StickieRecord;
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
    // The same records, handed over one by one as they are read; `amended` when the loader
    // changed the record's name, which only a save makes the file's own.
    using PlistTaker = std::function<void(QVariantMap &&plist, bool amended)>;
    // With a selection, records it does not want whole hold only the keys it names.
    void forEachPlistFromLocalStorage(
        const PlistTaker &take,
        const std::optional<PropertyList::Selection> &selection = std::nullopt);
    void implementStickieFromPlist(const QVariantMap &plist);
    void newStickie();
    void focusStickieWithName(const QString &name);
    void addControllerToCollection(std::unique_ptr<StickieWindowController> controller);
    // Brings the application forward for a second launch: a new note, raised and focused.
    void handleAnotherLaunch();

    // --- command line: what a later launch asks of the running application ---
    // nullopt when done, otherwise why it could not be.
    std::optional<QString> answerLaunchRequest(const QString &command, const QString &argument);
    // While an alert is open a command waits for it to close: it is done then, in the order the
    // commands came. A quit says so at once, since the asker waits for the process to end.
    std::optional<QString> holdLaunchRequest(const QString &command, const QString &argument);
    void runHeldLaunchRequests();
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
    // Where notes go that cannot be saved at termination: $XDG_STATE_HOME/Notelark2/rescue.
    static QString rescueFolder();

    // --- cloud storage ---
    bool initialiseAppWithiCloudStorage();
    std::optional<QVariantList> getPlistsFromiCloudStorage();
    // true when the store took the record.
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
    // The action of the store buttons and the transparency slider.
    void handleControl(QObject *sender);
    void showPreferences();

    // --- console ---
    // Sends standard error into the console window from now on (and still to the terminal).
    void pipeOutputToConsole();
    void showConsole();

    // --- migration between the stores ---
    void copyLocalToiCloud();
    void copyiCloudToLocal();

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
    std::unique_ptr<StandardErrorPipe> pipe;
    qint32 serialNumber = 0;
    bool implementingUpdateFromiCloud = false;

    Platform &platform() { return m_platform; }
    ApplicationMenu &applicationMenu() { return *m_menu; }
    StickieWindowController *controllerOfWindow(const QWidget *window) const;
    // The note controller whose window is the active window, if any.
    StickieWindowController *keyStickieController() const;

    // The face the record names, at that size (0 gives the default size), when one is installed.
    static std::optional<QFont> fontWithName(const QString &name, float size);

signals:
    // Saves of at least one note began to fail, and why; then all of them work again.
    void savesFailing(const QString &reason);
    void savesWorkAgain();

private:
    void reportSaveResult(StickieWindowController &controller, bool saved);
    void reportSavesFailing();
    void rescueUnsavedNotes();
    // Cloud records that neither this machine's copy nor the remote took.
    void rescueRecordsNotKept(const QVariantList &records);
    void rescueRecord(const QString &name, const QVariantMap &plist);
    void endEmbargoForTheLastSave();
    // Saves the dirty windows of the current collection, closes them and drops it.
    void closeAllStickies();
    bool isNameTaken(const QString &name) const;
    void placeNewStickie(StickieWindowController &controller);
    void keepUndecryptableNote(const QString &name, const std::optional<QString> &text);
    bool adoptFileNameWhenUnnamed(const QString &fileName, QVariantMap &plist);
    bool claimOwnName(const QString &folder, const QString &fileName, QVariantMap &plist,
                      QSet<QString> &claimed);
    QString nameFromRecord(const StickieRecord &record);
    static float shownHeight(float expandedHeight);
    // The record's text; an empty one when it does not decrypt (the file is kept aside).
    std::optional<QString> textFromRecord(const QString &name, const StickieRecord &record);
    void applyColour(StickieWindowController &controller, const StickieRecord &record);
    void applyFont(StickieWindowController &controller, const StickieRecord &record);
    void applyFontColour(StickieWindowController &controller, const StickieRecord &record);
    void applyPosition(StickieWindowController &controller, const StickieRecord &record);
    static bool standsAsRecorded(StickieWindow &window, const StickieRecord &record);
    QVariantMap plistFromController(StickieWindowController &controller);
    QList<QVariantMap> getClosedAndOpenPlistsFromiCloudStorage();
    bool deleteStickieFromLocalStorage(const QVariantMap &plist);
    bool deleteStickieFromiCloudStorage(const QVariantMap &plist);
    void failedToDelete(const QString &location);
    void dropControllersNamed(const QString &name);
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

    bool migrationAllowed();
    void showMigrationAlert(const QString &informativeText);

    Platform m_platform;
    std::unique_ptr<ApplicationMenu> m_menu;
    std::unique_ptr<ConsoleDisplay> m_consoleDisplay;
    std::optional<QPoint> m_lastCascadeTopLeft;
    QString m_lastSaveFailure;
    bool m_savesFailing = false;
    QSet<const StickieWindowController *> m_failingSaves;
    // What the last cloud load put in each window, by note name: lifting the embargo lowers only
    // the dirty flags that placing those windows raised, not a user's edit.
    std::map<QString, QVariantList> m_loadedContent;
    // Only the release scheduled by the latest cloud load lifts the embargo.
    quint64 m_embargoGeneration = 0;
    std::unique_ptr<StickieWindowController> m_keptStickie;
    // While a load opens its windows: none of them takes the keyboard as it opens.
    bool m_openingWithoutFocus = false;
    SaveFailureLog m_saveFailures;
    // Commands that came while an alert was open: command word and argument.
    QList<std::pair<QString, QString>> m_heldLaunchRequests;
    int m_alertClosedListener = -1;
};
