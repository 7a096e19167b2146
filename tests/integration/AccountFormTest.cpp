#include "LogCapture.h"
#include "PreferencesFixture.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/SyncedCloudAccount.h"
#include "platform/PropertyList.h"
#include "prefs/AccountForm.h"
#include "ui_AccountForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

class AccountFormTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        launch();
        form = preferences->accountForm();
    }

    QString accountPath() const { return harness.env.configFolder() + "/account.plist"; }
    // The file as written, key by key.
    std::optional<QVariantMap> account() const
    {
        return PropertyList::dictionaryWithContentsOfFile(accountPath());
    }

    AccountForm *form = nullptr;
};

} // namespace

TEST_F(AccountFormTest,
       SignInWithAChosenFolderAndPassphraseWritesThemForItsOwnerAndSignOutRemovesIt)
{
    QTemporaryDir synced;
    EXPECT_TRUE(form->accountStatus().startsWith(QStringLiteral("Not signed in")));
    folders.answers = {synced.path()};
    form->ui().chooseFolderButton->click();
    EXPECT_EQ(folders.shown, 1);
    form->ui().passphraseField->setText(QStringLiteral("correct horse"));
    form->ui().signInButton->click();

    ASSERT_TRUE(account());
    EXPECT_EQ(*account(),
              (QVariantMap{{"folder", synced.path()}, {"passphrase", "correct horse"}}));
    EXPECT_TRUE(form->accountStatus().contains(QStringLiteral("end-to-end encrypted")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(accountPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(form->accountStatus().contains(synced.path()));
    EXPECT_TRUE(form->ui().passphraseField->text().isEmpty());
    EXPECT_TRUE(QDir(synced.path()).isEmpty()); // the write probe leaves nothing behind

    form->ui().signOutButton->click();
    EXPECT_FALSE(QFile::exists(accountPath()));
    EXPECT_TRUE(form->accountStatus().startsWith(QStringLiteral("Not signed in")));
}

TEST_F(AccountFormTest, ServerSignInKeepsThePasswordInTheFileOnlyAndNeverShowsIt)
{
    form->ui().serverChoice->setChecked(true);
    form->ui().serverField->setText(QStringLiteral(" redis://notes.example.org:6380/2 "));
    form->ui().passwordField->setText(QStringLiteral("s3cret"));
    form->ui().signInButton->click();
    ASSERT_TRUE(account());
    EXPECT_EQ(*account(), (QVariantMap{{"server", "redis://:s3cret@notes.example.org:6380/2"}}));
    EXPECT_TRUE(form->accountStatus().contains(QStringLiteral("notes.example.org:6380")));
    EXPECT_FALSE(form->accountStatus().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(form->ui().serverField->text().contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(form->ui().passwordField->text().isEmpty());
}

TEST_F(AccountFormTest, ServerAddressesThatDoNotParseAreRefusedWithAMessage)
{
    struct Case {
        const char *url;
        bool accepted;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6379/0", true},
        {"redis://host", true},
        {"redis://user:pw@host:1/15", true},
        {"redis://[::1]:6379", true},
        // What the store's own parser reads, the form takes.
        {"REDIS://host/123456", true},
        {"redis://ann:p%40ss@host", true},
        {"rediss://host", false},
        {"redis://ann@host", false},
        {"", false},
        {"host:6379", false},
        {"http://host:6379", false},
        {"redis://", false},
        {"redis://:6379", false},
        {"redis://host:0", false},
        {"redis://host:70000", false},
        {"redis://host:port", false},
        {"redis://host:", false},
        {"redis://host/db", false},
        {"redis://host/0?timeout=1", false},
        {"redis://ho st", false},
    };
    for (const Case &c : cases) {
        QFile::remove(accountPath());
        EXPECT_EQ(form->signInWithServer(QString::fromUtf8(c.url), QString(), QString()),
                  c.accepted)
            << c.url;
        EXPECT_EQ(QFile::exists(accountPath()), c.accepted) << c.url;
        if (!c.accepted) {
            EXPECT_TRUE(form->formMessage().contains(QStringLiteral("not a server address")))
                << c.url;
        }
    }
}

TEST_F(AccountFormTest, FoldersThatCannotBeWrittenAreRefusedAndNothingIsWritten)
{
    QTemporaryDir scratch;
    const QString aFile = scratch.path() + "/plain-file";
    QFile(aFile).open(QIODevice::WriteOnly);
    const QString cases[] = {
        QString(),
        scratch.path() + "/missing",
        aFile,
        QStringLiteral("relative/folder"),
        QStringLiteral("/proc/1"), // not writable by anyone, root included
    };
    for (const QString &folder : cases) {
        EXPECT_FALSE(form->signInWithFolder(folder, QString())) << folder.toStdString();
        EXPECT_TRUE(form->formMessage().contains(QStringLiteral("cannot write")))
            << folder.toStdString();
        EXPECT_FALSE(QFile::exists(accountPath())) << folder.toStdString();
    }
    // A cancelled chooser leaves the field as it was.
    form->ui().folderField->setText(QStringLiteral("/kept"));
    form->chooseFolder();
    EXPECT_EQ(form->ui().folderField->text(), QStringLiteral("/kept"));
}

TEST_F(AccountFormTest, SyncStatusComesFromTheStore)
{
    QTemporaryDir synced;
    ASSERT_TRUE(form->signInWithFolder(synced.path(), QString()));
    EXPECT_FALSE(form->syncStatus().isEmpty());
    form->setSyncStatusSource([] { return QStringLiteral("Last sync failed: folder offline"); });
    EXPECT_EQ(form->syncStatus(), QStringLiteral("Last sync failed: folder offline"));
}

namespace {

class AccountFileStart : public PreferencesFixture
{};

} // namespace

TEST_F(AccountFileStart, AnAccountFileOthersCanReadIsWarnedOfOnceAsTheApplicationStarts)
{
    QTemporaryDir synced;
    const QString path = harness.env.configFolder() + "/account.plist";
    CloudAccountSettings settings;
    settings.location = synced.path();
    ASSERT_TRUE(CloudAccountFile(path).write(settings));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));

    LogCapture log;
    {
        // Wired as the application starts.
        SyncedCloudAccount account{CloudAccountFile(path)};
        harness.platform.cloud.forwardTo(account);
        openWindows();
        preferences->followAccount(account);
        harness.launch(1);
        preferences->show();
        harness.platform.scheduler.advanceBy(2.5);
        QTest::qWait(300); // the folder's first sync reported
        harness.quit();
        preferences.reset();
    }
    EXPECT_EQ(log.lines().filter("can be read by other users").size(), 1)
        << log.lines().join("\n").toStdString();
}
