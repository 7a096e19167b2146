#pragma once

#include "note/StickieBackgroundView.h"

#include <memory>

class AccountForm;
class AppDelegate;
class ImportDialog;
class RestoreDialog;
class FolderChooser;
class SyncedCloudAccount;

namespace Ui {
class PreferencesWindow;
}

// The preferences window: the store buttons, the transparency of notes without the focus and
// the cloud account. Its controls are the delegate's outlets and send it handleControl.
class PreferencesWindow : public StickieBackgroundView
{
    Q_OBJECT
public:
    static constexpr int sliderScale = 100; // slider positions per unit of alpha

    PreferencesWindow(AppDelegate &app, FolderChooser &folderChooser, QWidget *parent = nullptr);
    ~PreferencesWindow() override;

    AccountForm *accountForm() const { return m_accountForm; }
    // The account form follows this account: its sign-ins and sign-outs and how its syncs go.
    void followAccount(SyncedCloudAccount &account);
    // The slider's position for the stored value, which may be anything a defaults file holds.
    void showStoredTransparency();
    // The writing settings as they are now, and why spelling is off when it cannot be on.
    void showWritingSettings();
    // "Latest backup: …", as the backup folder holds it now.
    void showLatestBackup();
    // The dialogs of the Import and Restore buttons, opened without blocking.
    ImportDialog *openImportDialog();
    RestoreDialog *openRestoreDialog();
    // At the first run: the import dialog, when another app's notes are on this machine.
    void offerImport();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setUpScrollingForm();
    void wireMovedCommands();
    // The desktop's text colour where it reads on the window's colour, black or white elsewhere.
    void keepTextReadable();
    void sliderMoved(int position);
    // The "On the desktop" box: its check boxes as the defaults hold them, and their changes.
    void connectDesktopBox();
    void showDesktopChoices();
    void showWindowMenu(const QPoint &position);

    std::unique_ptr<Ui::PreferencesWindow> m_ui;
    AppDelegate &m_app;
    AccountForm *m_accountForm = nullptr;
};
