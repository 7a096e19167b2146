#include "AccountForm.h"

#include "ui_AccountForm.h"

#include "platform/FolderChooser.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "prefs/AccountInput.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

AccountForm::AccountForm(FolderChooser &folderChooser, QWidget *parent, CloudAccountFile file)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::AccountForm>()), m_folderChooser(folderChooser),
      m_file(std::move(file))
{
    m_ui->setupUi(this);
    connect(m_ui->folderChoice, &QAbstractButton::toggled, this, &AccountForm::showKind);
    connect(m_ui->chooseFolderButton, &QAbstractButton::clicked, this, &AccountForm::chooseFolder);
    connect(m_ui->signInButton, &QAbstractButton::clicked, this, &AccountForm::signIn);
    connect(m_ui->signOutButton, &QAbstractButton::clicked, this, &AccountForm::signOut);
    // Return in any field signs in, as the default button of a dialog would.
    m_ui->signInButton->setDefault(true);
    for (QLineEdit *field :
         {m_ui->folderField, m_ui->serverField, m_ui->passwordField, m_ui->passphraseField}) {
        connect(field, &QLineEdit::returnPressed, m_ui->signInButton, &QAbstractButton::click);
        // A message about what was typed goes once it is changed.
        connect(field, &QLineEdit::textEdited, m_ui->message, &QLabel::clear);
    }
    connect(m_ui->folderChoice, &QAbstractButton::toggled, m_ui->message, &QLabel::clear);
    showKind();
    refresh();
}

AccountForm::~AccountForm() = default;

void AccountForm::setSyncStatusSource(SyncStatusSource source)
{
    m_syncStatus = std::move(source);
    refresh();
}

QString AccountForm::accountStatus() const
{
    return m_ui->accountStatus->text();
}

QString AccountForm::syncStatus() const
{
    return m_ui->syncStatus->text();
}

QString AccountForm::formMessage() const
{
    return m_ui->message->text();
}

void AccountForm::showKind()
{
    const bool folder = m_ui->folderChoice->isChecked();
    m_ui->folderRow->setVisible(folder);
    m_ui->serverRow->setVisible(!folder);
}

void AccountForm::refresh()
{
    const auto account = m_file.read(CloudAccountFile::PrivacyCheck::silent);
    QString status;
    if (!account)
        status = tr("Not signed in: iCloud storage is not available.");
    else if (account->kind == CloudAccountSettings::Kind::folder)
        status = tr("Signed in with the synced folder %1").arg(account->location);
    else
        status = tr("Signed in with the server %1")
                     .arg(QUrl(account->location).toString(QUrl::RemovePassword));
    if (account && !account->passphrase.isEmpty())
        status += tr(" (end-to-end encrypted)");
    m_ui->accountStatus->setText(status);
    m_ui->signOutButton->setEnabled(account.has_value());
    m_ui->signInButton->setEnabled(!account.has_value());
    QString sync = m_syncStatus ? m_syncStatus() : QString();
    if (sync.isEmpty() && account)
        sync = tr("No sync reported yet.");
    m_ui->syncStatus->setText(sync);
    m_ui->syncStatus->setVisible(!sync.isEmpty());
    if (!account)
        return;
    if (account->kind == CloudAccountSettings::Kind::folder && m_ui->folderField->text().isEmpty())
        m_ui->folderField->setText(account->location);
    if (account->kind == CloudAccountSettings::Kind::server &&
        m_ui->serverField->text().isEmpty()) {
        m_ui->serverChoice->setChecked(true);
        m_ui->serverField->setText(QUrl(account->location).toString(QUrl::RemovePassword));
    }
}

void AccountForm::chooseFolder()
{
    const QString start =
        m_ui->folderField->text().isEmpty() ? QDir::homePath() : m_ui->folderField->text();
    if (const auto folder = m_folderChooser.chooseFolder(start)) {
        m_ui->folderField->setText(*folder);
        m_ui->folderChoice->setChecked(true);
    }
}

void AccountForm::signIn()
{
    if (m_ui->folderChoice->isChecked())
        signInWithFolder(m_ui->folderField->text(), m_ui->passphraseField->text());
    else
        signInWithServer(m_ui->serverField->text(), m_ui->passwordField->text(),
                         m_ui->passphraseField->text());
}

bool AccountForm::signInWithFolder(const QString &folder, const QString &passphrase)
{
    const QString path = QDir::cleanPath(folder.trimmed());
    if (!AccountInput::isWritableFolder(path)) {
        m_ui->message->setText(
            tr("Notelark cannot write to the folder \"%1\". Choose a folder that exists and that "
               "you can write to.")
                .arg(folder));
        return false;
    }
    return writeAccount({CloudAccountSettings::Kind::folder, path, passphrase});
}

bool AccountForm::signInWithServer(const QString &address, const QString &password,
                                   const QString &passphrase)
{
    const QString trimmed = address.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    if (!password.isEmpty())
        url.setPassword(password);
    // Checked with the password in, as the store will read it.
    if (!AccountInput::isServerUrl(trimmed) || !AccountInput::isServerUrl(url.toString())) {
        m_ui->message->setText(tr("\"%1\" is not a server address Notelark can use. Write it as "
                                  "redis://host:port/database, for example "
                                  "redis://notes.example.org:6379/0.")
                                   .arg(address));
        return false;
    }
    return writeAccount({CloudAccountSettings::Kind::server, url.toString(), passphrase});
}

bool AccountForm::writeAccount(const CloudAccountSettings &account)
{
    if (!m_file.write(account)) {
        m_ui->message->setText(
            tr("The account could not be saved in %1 (see the Console).").arg(m_file.path()));
        return false;
    }
    m_ui->passwordField->clear();
    m_ui->passphraseField->clear();
    const bool cloudChosen = UserDefaults::standardUserDefaults().integerForKey(
                                 DefaultsKey::storeOption) == NoteStore::iCloud;
    m_ui->message->setText(cloudChosen
                               ? tr("Signed in.")
                               : tr("Signed in. Choose iCloud storage above to keep your notes "
                                    "there."));
    refresh();
    emit accountChanged();
    return true;
}

bool AccountForm::signOut()
{
    if (!m_file.signOut()) {
        m_ui->message->setText(tr("The account file %1 could not be removed.").arg(m_file.path()));
        return false;
    }
    m_ui->message->setText(tr("Signed out. Your notes on this computer stay where they are."));
    refresh();
    emit accountChanged();
    return true;
}
