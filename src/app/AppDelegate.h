#pragma once

#include "app/TrashedStickie.h"
#include "platform/Platform.h"
#include "platform/PropertyList.h"
#include "platform/SaveFailureLog.h"
#include "platform/SingleInstance.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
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

    // --- bringing notes in: other apps' notes, backups ---
    // Import and restore requests (with what was done to report); any other is a launch
    // request.
    SingleInstance::Reply answerImportRequest(const QString &command, const QString &argument);
    // The notes of the other app named `source` ("all": of every one), each once, into the
    // store in use: open ones as windows at once, closed ones straight to the store. A summary
    // line per app; nullopt when no app has that name.
    std::optional<QStringList> importNotes(const QString &source);
    // The notes of the backup at `path` added to the store in use, under fresh names where
    // theirs are taken. The summary line; nullopt when `path` holds no backup.
    std::optional<QString> restoreBackup(const QString &path);
    // One more note from a record, stored at once; an open one gets its window shortly after,
    // a batch at a time (openStickiesToOpen). false when the store did not take it.
    bool addStickieFromRecord(const QVariantMap &plist);
    void openStickiesToOpen();

    // --- daily backups ---
    // Starts today's backup in the background unless it exists or one is being written.
    void backUpIfDue();
    // The day a backup belongs to; tests move it on.
    std::function<QDate()> today;

    // --- desktop: start at login, above or below, workspaces, the taskbar, hiding ---
    bool startsAtLogin() const;
    void setStartsAtLogin(bool start);
    bool keyStickieKeptAbove() const;
    bool keyStickieKeptBelow() const;
    bool keyStickieOnAllWorkspaces() const;
    // Flip Keep Above Others, Keep Below Others or Show on All Workspaces of the key note; the
    // next pass stores it with the note. The note's new state.
    bool toggleKeepAbove();
    bool toggleKeepBelow();
    bool toggleOnAllWorkspaces();
    // "Show notes in the taskbar": every note follows at once.
    bool notesShownInTaskbar() const;
    void setNotesShownInTaskbar(bool shown);
    // Hide All Notes and Show All Notes (in front). Hidden notes stay open: they are saved as
    // open and come back at the next launch. Any note brought forward shows them all again.
    bool stickiesHidden() const { return m_stickiesHidden; }
    void hideAllStickies();
    void showAllStickies();
    void toggleAllStickies();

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
    // A reload synchronises the store, which from then on takes the windows to show what it
    // holds; a reading aside (a copy, one note reopened) leaves that and the store in use alone.
    enum class CloudReading { forReload, aside };
    std::optional<QVariantList>
    getPlistsFromiCloudStorage(CloudReading reading = CloudReading::forReload);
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
    // Moves the note of the store in use (its file in the note folder, or its element of the
    // cloud array) to the desktop's Trash, as a note file that opens again once put back into
    // the note folder; a window it still has goes. When it cannot, the note stays where it
    // was, the log says why, the beep sounds, and the reason comes back.
    std::variant<TrashedStickie, QString> deleteStickieFromStore(const QVariantMap &plist);
    // Puts a deleted note back into the store it came from (a cloud note on every machine) and
    // takes its copy out of the Trash; false, with a log line, when it could not.
    bool undoDeletion(const TrashedStickie &trashed);
    // Delete Note… on the key note: asks first, unless the user said not to ask again.
    void deleteKeyStickie();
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
    // The colour name of the key window's background (a note, the preferences, the console);
    // empty when the key window has none.
    QString keyWindowColour() const;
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
    // A backup was written to `path` (or could not be: `path` is then null).
    void backupFinished(const QString &path);
    // Saves of at least one note began to fail, and why; then all of them work again.
    void savesFailing(const QString &reason);
    void savesWorkAgain();
    // A failure the user must hear of beyond the beep (which a desktop often keeps silent):
    // what failed, and which file or note and why.
    void failureNotice(const QString &summary, const QString &details);
    // Hide All Notes or Show All Notes took effect.
    void stickiesHiddenChanged(bool hidden);

private:
    // The key under which the cloud store keeps every note.
    static const QString notesArrayKey;

    void reportSaveResult(StickieWindowController &controller, bool saved);
    void reportSavesFailing();
    void rescueUnsavedNotes();
    // Cloud records that neither this machine's copy nor the remote took.
    void rescueRecordsNotKept(const QVariantList &records);
    void rescueRecord(const QString &name, const QVariantMap &plist);
    // Saves the dirty windows of the current collection, closes them and drops it.
    void closeAllStickies();
    bool isNameTaken(const QString &name);
    void placeNewStickie(StickieWindowController &controller);
    // Where the window manager keeps a note: taskbar, workspaces, above or below.
    void applyDesktopPlace(StickieWindowController &controller, const StickieRecord &record);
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
    std::variant<TrashedStickie, QString> deleteStickieFromLocalStorage(const QVariantMap &plist);
    std::variant<TrashedStickie, QString> deleteStickieFromiCloudStorage(const QVariantMap &plist);
    // Writes a cloud note into the note folder and moves that file to the Trash.
    std::optional<QString> trashCloudNote(QVariantMap element, QString &why);
    bool putBackIntoLocalStorage(const TrashedStickie &trashed);
    bool putBackIntoiCloudStorage(const TrashedStickie &trashed);
    QString failedToDelete(const QString &location, const QString &reason);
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
    void applyRecordToKeptStickie(StickieWindowController &kept, const StickieRecord &record);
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
    // What the last cloud load put in each window it opened: lifting the embargo lowers only the
    // dirty flags that placing those windows raised, not a user's edit nor a note made since.
    std::map<const StickieWindowController *, QVariantList> m_loadedContent;
    // A scheduled release lifts the embargo only when no load or release came after its load.
    quint64 m_embargoGeneration = 0;
    std::unique_ptr<StickieWindowController> m_keptStickie;
    // While a load opens its windows: none of them takes the keyboard as it opens.
    bool m_openingWithoutFocus = false;
    SaveFailureLog m_saveFailures;
    bool m_stickiesHidden = false;
    QList<QVariantMap> m_stickiesToOpen;
    QDate m_lastBackupDay;
    bool m_backupRunning = false;
    // Last, so it is the first to go: a backup still being written finishes before the
    // delegate it reports to does.
    QThreadPool m_backupThreads;
    // Commands that came while an alert was open: command word and argument.
    QList<std::pair<QString, QString>> m_heldLaunchRequests;
    int m_alertClosedListener = -1;
};
