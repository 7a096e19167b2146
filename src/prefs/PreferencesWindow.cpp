#include "PreferencesWindow.h"

#include "ui_AccountForm.h"
#include "ui_PreferencesWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationMenu.h"
#include "cloud/SyncedCloudAccount.h"
#include "import/NoteBackup.h"
#include "note/ColourPalette.h"
#include "note/NoteTransparency.h"
#include "note/WritingSettings.h"
#include "platform/UserDefaults.h"
#include "platform/WindowKeys.h"
#include "prefs/AccountForm.h"
#include "prefs/ImportDialog.h"
#include "prefs/RestoreDialog.h"
#include "prefs/SyncStatusWatch.h"
#include "store/StickiePlistKeys.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

PreferencesWindow::PreferencesWindow(AppDelegate &app, FolderChooser &folderChooser,
                                     QWidget *parent)
    : StickieBackgroundView(parent), m_ui(std::make_unique<Ui::PreferencesWindow>()), m_app(app)
{
    setWindowFlag(Qt::Window);
    setUpScrollingForm();
    m_ui->focusTransparencySlider->setRange(
        static_cast<int>(std::lround(NoteTransparency::minimum * sliderScale)),
        static_cast<int>(std::lround(NoteTransparency::maximum * sliderScale)));
    m_accountForm = new AccountForm(folderChooser, this);
    m_ui->accountLayout->addWidget(m_accountForm);

    app.prefsWindow = this;
    app.iCloudButon = m_ui->iCloudButon;
    app.localButon = m_ui->localButon;
    app.focusTransparencySlider = m_ui->focusTransparencySlider;
    showStoredTransparency();

    // Clicks only: the buttons also change when the launch shows the chosen store.
    connect(m_ui->iCloudButon, &QAbstractButton::clicked, this,
            [this] { m_app.handleControl(m_ui->iCloudButon); });
    connect(m_ui->localButon, &QAbstractButton::clicked, this,
            [this] { m_app.handleControl(m_ui->localButon); });
    connect(m_ui->focusTransparencySlider, &QSlider::valueChanged, this,
            &PreferencesWindow::sliderMoved);
    connect(m_ui->importButton, &QPushButton::clicked, this, &PreferencesWindow::openImportDialog);
    connect(m_ui->restoreButton, &QPushButton::clicked, this,
            &PreferencesWindow::openRestoreDialog);
    connect(&app, &AppDelegate::backupFinished, this, &PreferencesWindow::showLatestBackup);

    wireMovedCommands();
    connectDesktopBox();
    // The account form is made after the window's own controls; Tab runs down the window.
    QWidget *previous = m_accountForm->ui().signInButton;
    for (QWidget *next : {static_cast<QWidget *>(m_ui->startAtLoginBox),
                          static_cast<QWidget *>(m_ui->copyLocalToCloudButton),
                          static_cast<QWidget *>(m_ui->copyCloudToLocalButton),
                          static_cast<QWidget *>(m_ui->consoleButton),
                          static_cast<QWidget *>(m_ui->showNotesInTaskbarBox),
                          static_cast<QWidget *>(m_ui->newNotesOnAllWorkspacesBox),
                          static_cast<QWidget *>(m_ui->askBeforeTrashingBox),
                          static_cast<QWidget *>(m_ui->showFormattingBox),
                          static_cast<QWidget *>(m_ui->checkSpellingBox),
                          static_cast<QWidget *>(m_ui->importButton),
                          static_cast<QWidget *>(m_ui->restoreButton)}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }

    WritingSettings &writing = WritingSettings::instance();
    showWritingSettings();
    connect(m_ui->showFormattingBox, &QAbstractButton::toggled, &writing,
            &WritingSettings::setShowsFormatting);
    connect(m_ui->checkSpellingBox, &QAbstractButton::toggled, &writing,
            &WritingSettings::setChecksSpelling);
    connect(&writing, &WritingSettings::changed, this, &PreferencesWindow::showWritingSettings);

    WindowKeys::closeOnEscape(*this);
    connect(this, &StickieBackgroundView::colourChanged, this,
            &PreferencesWindow::keepTextReadable);
    keepTextReadable();
    addActions(app.applicationMenu().windowActions() + app.applicationMenu().shortcutOnlyActions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &PreferencesWindow::showWindowMenu);
}

PreferencesWindow::~PreferencesWindow() = default;

// The form scrolls when the screen is too small for it (a small screen, or a large scale
// factor); the window's colour shows through.
void PreferencesWindow::setUpScrollingForm()
{
    auto *content = new QWidget;
    m_ui->setupUi(content);
    setWindowTitle(content->windowTitle());
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(content->sizeHint().expandedTo(content->size()));
}

// Commands that act on the application rather than on a note live here, as buttons.
void PreferencesWindow::wireMovedCommands()
{
    ApplicationMenu &menu = m_app.applicationMenu();
    connect(m_ui->startAtLoginBox, &QAbstractButton::clicked, this, [this, &menu] {
        menu.startAtLoginAction->trigger();
        m_ui->startAtLoginBox->setChecked(m_app.startsAtLogin());
    });
    connect(m_ui->copyLocalToCloudButton, &QAbstractButton::clicked, menu.copyLocalToCloudAction,
            &QAction::trigger);
    connect(m_ui->copyCloudToLocalButton, &QAbstractButton::clicked, menu.copyCloudToLocalAction,
            &QAction::trigger);
    connect(m_ui->consoleButton, &QAbstractButton::clicked, menu.consoleAction, &QAction::trigger);
}

void PreferencesWindow::followAccount(SyncedCloudAccount &account)
{
    auto *watch = new SyncStatusWatch(account, this);
    m_accountForm->setSyncStatusSource([watch] { return watch->status(); });
    connect(watch, &SyncStatusWatch::statusChanged, m_accountForm, &AccountForm::refresh);
}

void PreferencesWindow::showStoredTransparency()
{
    const float alpha = NoteTransparency::unfocusedAlpha(
        UserDefaults::standardUserDefaults().objectForKey(DefaultsKey::nonFocusTransparency));
    const QSignalBlocker blocker(m_ui->focusTransparencySlider);
    m_ui->focusTransparencySlider->setValue(static_cast<int>(std::lround(alpha * sliderScale)));
}

void PreferencesWindow::showWritingSettings()
{
    WritingSettings &writing = WritingSettings::instance();
    const QSignalBlocker formatting(m_ui->showFormattingBox);
    m_ui->showFormattingBox->setChecked(writing.showsFormatting());
    const QSignalBlocker spelling(m_ui->checkSpellingBox);
    // Asking for the dictionary starts loading it; the form hears when it is there.
    const bool available = !writing.checksSpelling() || writing.spellChecker() ||
                           writing.spellingUnavailableReason().isEmpty();
    m_ui->checkSpellingBox->setEnabled(available);
    m_ui->checkSpellingBox->setChecked(available && writing.checksSpelling());
    m_ui->spellingStatusLabel->setText(
        available ? QString()
                  : tr("Spelling is off: %1.").arg(writing.spellingUnavailableReason()));
    m_ui->spellingStatusLabel->setVisible(!available);
}

void PreferencesWindow::showEvent(QShowEvent *event)
{
    showStoredTransparency();
    showDesktopChoices();
    showWritingSettings();
    showLatestBackup();
    m_accountForm->refresh();
    m_ui->startAtLoginBox->setChecked(m_app.startsAtLogin());
    StickieBackgroundView::showEvent(event);
}

void PreferencesWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        keepTextReadable();
    StickieBackgroundView::changeEvent(event);
}

void PreferencesWindow::keepTextReadable()
{
    const QColor desktopText = QApplication::palette(this).color(QPalette::WindowText);
    QPalette readable = palette();
    readable.setColor(
        QPalette::WindowText,
        ColourPalette::readableTextColour(desktopText, ColourPalette::colourForName(colour())));
    setPalette(readable);
}

void PreferencesWindow::connectDesktopBox()
{
    showDesktopChoices();
    connect(m_ui->showNotesInTaskbarBox, &QAbstractButton::toggled, this,
            [this](bool shown) { m_app.setNotesShownInTaskbar(shown); });
    connect(m_ui->newNotesOnAllWorkspacesBox, &QAbstractButton::toggled, this, [](bool on) {
        UserDefaults::standardUserDefaults().setObject(on, DefaultsKey::newNotesOnAllWorkspaces);
    });
    connect(m_ui->askBeforeTrashingBox, &QAbstractButton::toggled, this, [](bool ask) {
        UserDefaults::standardUserDefaults().setObject(!ask, DefaultsKey::trashNotesWithoutAsking);
    });
}

void PreferencesWindow::showDesktopChoices()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QSignalBlocker taskbar(m_ui->showNotesInTaskbarBox);
    const QSignalBlocker workspaces(m_ui->newNotesOnAllWorkspacesBox);
    const QSignalBlocker ask(m_ui->askBeforeTrashingBox);
    m_ui->showNotesInTaskbarBox->setChecked(defaults.boolForKey(DefaultsKey::showNotesInTaskbar));
    m_ui->newNotesOnAllWorkspacesBox->setChecked(
        defaults.boolForKey(DefaultsKey::newNotesOnAllWorkspaces));
    m_ui->askBeforeTrashingBox->setChecked(
        !defaults.boolForKey(DefaultsKey::trashNotesWithoutAsking));
}

// The note windows read the value from the defaults, so it is stored before they are told.
void PreferencesWindow::sliderMoved(int position)
{
    UserDefaults::standardUserDefaults().setFloat(static_cast<float>(position) / sliderScale,
                                                  DefaultsKey::nonFocusTransparency);
    m_app.handleControl(m_ui->focusTransparencySlider);
}

// The colour menu acts on the key window, so this one becomes key before its menu opens.
void PreferencesWindow::showWindowMenu(const QPoint &position)
{
    activateWindow();
    QApplication::setActiveWindow(this);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(m_app.applicationMenu().windowActions());
    menu->popup(mapToGlobal(position));
}

void PreferencesWindow::showLatestBackup()
{
    const NoteBackup backups(NoteBackup::defaultFolder());
    const QList<NoteBackup::Entry> entries = backups.list();
    if (entries.isEmpty()) {
        m_ui->latestBackupLabel->setText(tr("No backup yet"));
        return;
    }
    const NoteBackup::Entry &latest = entries.front();
    const QString notes = latest.notes == 1 ? tr("1 note") : tr("%1 notes").arg(latest.notes);
    m_ui->latestBackupLabel->setText(
        tr("Latest backup: %1, %2")
            .arg(QLocale().toString(latest.day, QLocale::LongFormat), notes));
    // A folder's path does not wrap: in the text it would widen the whole window.
    m_ui->latestBackupLabel->setToolTip(QDir::toNativeSeparators(latest.path));
}

ImportDialog *PreferencesWindow::openImportDialog()
{
    auto *dialog = new ImportDialog(m_app, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

RestoreDialog *PreferencesWindow::openRestoreDialog()
{
    auto *dialog = new RestoreDialog(m_app, NoteBackup::defaultFolder(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &PreferencesWindow::showLatestBackup);
    dialog->open();
    return dialog;
}

void PreferencesWindow::offerImport()
{
    auto *dialog = new ImportDialog(m_app, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (dialog->foundAny())
        dialog->open();
    else
        dialog->deleteLater();
}
