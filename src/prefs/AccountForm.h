#pragma once

#include "cloud/CloudAccountFile.h"

#include <QGroupBox>

#include <functional>
#include <memory>

class FolderChooser;

namespace Ui {
class AccountForm;
}

// The cloud account in the preferences: who is signed in and how the last sync went; sign in
// with a synced folder or a server, sign out. It only writes or removes the account file; the
// cloud store notices and does the rest.
class AccountForm : public QGroupBox
{
    Q_OBJECT
public:
    // The sync status in words ("Last synced at …", "Last sync failed: …"); empty when the
    // store has nothing to report.
    using SyncStatusSource = std::function<QString()>;

    explicit AccountForm(FolderChooser &folderChooser, QWidget *parent = nullptr,
                         CloudAccountFile file = CloudAccountFile());
    ~AccountForm() override;

    void setSyncStatusSource(SyncStatusSource source);
    // Shows the account file's state and the sync status anew.
    void refresh();

    // What the form shows, for the window's readers and the tests.
    QString accountStatus() const;
    QString syncStatus() const;
    QString formMessage() const;

    // The form's steps, as its buttons run them.
    void chooseFolder();
    bool signInWithFolder(const QString &folder, const QString &passphrase);
    bool signInWithServer(const QString &url, const QString &password, const QString &passphrase);
    bool signOut();

    Ui::AccountForm &ui() { return *m_ui; }

signals:
    void accountChanged();

private:
    void signIn();
    void showKind();
    bool writeAccount(const CloudAccountSettings &account);

    std::unique_ptr<Ui::AccountForm> m_ui;
    FolderChooser &m_folderChooser;
    CloudAccountFile m_file;
    SyncStatusSource m_syncStatus;
};
