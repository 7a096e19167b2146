#include "cloud/CloudAccountWatcher.h"
#include "cloud/CloudAccountFile.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int patience = 5000;

CloudAccountSettings folderAccount(const QString &location)
{
    CloudAccountSettings settings;
    settings.location = location;
    return settings;
}

} // namespace

// The watcher follows its folder without polling while it can; a folder that is missing at
// first, or goes and comes back, is still found and followed once it is there.
TEST(CloudAccountWatcherTest, SignInsAndOutsAreSeenWhetherOrNotTheFolderExistedAtFirst)
{
    QTemporaryDir home;
    const QString configFolder = home.filePath(QStringLiteral("config/Notelark2"));
    const CloudAccountFile file(configFolder + QStringLiteral("/account.plist"));
    CloudAccountWatcher watcher(file);
    QSignalSpy changes(&watcher, &CloudAccountWatcher::settingsChanged);
    ASSERT_FALSE(watcher.settings().has_value());

    ASSERT_TRUE(file.write(folderAccount(home.filePath(QStringLiteral("synced")))));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, patience);
    EXPECT_EQ(watcher.settings(), folderAccount(home.filePath(QStringLiteral("synced"))));

    ASSERT_TRUE(file.write(folderAccount(home.filePath(QStringLiteral("other")))));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, patience);
    EXPECT_EQ(watcher.settings(), folderAccount(home.filePath(QStringLiteral("other"))));

    ASSERT_TRUE(QDir(configFolder).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 3, patience);
    EXPECT_FALSE(watcher.settings().has_value());

    ASSERT_TRUE(file.write(folderAccount(home.filePath(QStringLiteral("back")))));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 4, patience);
    EXPECT_EQ(watcher.settings(), folderAccount(home.filePath(QStringLiteral("back"))));
}
