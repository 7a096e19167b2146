#include "PreferencesWindow.h"

#include "ui_PreferencesWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationMenu.h"
#include "cloud/SyncedCloudAccount.h"
#include "note/NoteTransparency.h"
#include "note/WritingSettings.h"
#include "platform/UserDefaults.h"
#include "prefs/AccountForm.h"
#include "prefs/SyncStatusWatch.h"
#include "store/StickiePlistKeys.h"

#include <QApplication>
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

    WritingSettings &writing = WritingSettings::instance();
    showWritingSettings();
    connect(m_ui->showFormattingBox, &QAbstractButton::toggled, &writing,
            &WritingSettings::setShowsFormatting);
    connect(m_ui->checkSpellingBox, &QAbstractButton::toggled, &writing,
            &WritingSettings::setChecksSpelling);
    connect(&writing, &WritingSettings::changed, this, &PreferencesWindow::showWritingSettings);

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
    showWritingSettings();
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
