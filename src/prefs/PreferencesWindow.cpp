#include "PreferencesWindow.h"

#include "ui_PreferencesWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationMenu.h"
#include "cloud/SyncedCloudAccount.h"
#include "import/NoteBackup.h"
#include "note/NoteTransparency.h"
#include "platform/UserDefaults.h"
#include "prefs/AccountForm.h"
#include "prefs/ImportDialog.h"
#include "prefs/RestoreDialog.h"
#include "prefs/SyncStatusWatch.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>

#include <cmath>

PreferencesWindow::PreferencesWindow(AppDelegate &app, FolderChooser &folderChooser,
                                     QWidget *parent)
    : StickieBackgroundView(parent), m_ui(std::make_unique<Ui::PreferencesWindow>()), m_app(app)
{
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);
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

    addActions(app.applicationMenu().noteActions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &PreferencesWindow::showWindowMenu);
}

PreferencesWindow::~PreferencesWindow() = default;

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

void PreferencesWindow::showEvent(QShowEvent *event)
{
    showStoredTransparency();
    showLatestBackup();
    m_accountForm->refresh();
    StickieBackgroundView::showEvent(event);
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
    menu->addActions(actions());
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
    m_ui->latestBackupLabel->setText(tr("Latest backup: %1, %2, in %3")
                                         .arg(QLocale().toString(latest.day, QLocale::LongFormat),
                                              notes, QDir::toNativeSeparators(latest.path)));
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
