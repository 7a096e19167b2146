// The real binary with its note folder on a disk that fills up or turns read-only while it runs:
// the saved note stays whole, the failure is logged, and at termination the unsaved text goes to
// the rescue folder.

#include "NotelarkTest.h"
#include "SmallFilesystem.h"
#include "WaitUntil.h"

#include "app/AppDelegate.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

using e2e::waitUntil;

namespace {

struct Breakage {
    const char *name;
    // Makes the note folder refuse writes; an empty reason when it did.
    std::function<QString(SmallFilesystem &disk)> apply;
    const char *logged;
};

void PrintTo(const Breakage &breakage, std::ostream *out)
{
    *out << breakage.name;
}

std::optional<QString> decrypted(const std::optional<QVariantMap> &record)
{
    if (!record)
        return std::nullopt;
    return AES256::decryptString(record->value(StickiePlistKey::text).toString(),
                                 AppDelegate::passphrase);
}

} // namespace

class UnwritableNoteFolder : public NotelarkTest, public ::testing::WithParamInterface<Breakage>
{};

TEST_P(UnwritableNoteFolder, TheSavedNoteStaysWholeAndTheRestIsRescued)
{
    SmallFilesystem disk(512);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    // The note folder is the small filesystem, reached through a link from where it belongs.
    QDir().mkpath(QFileInfo(profile.noteFolder()).path());
    ASSERT_TRUE(QFile::link(disk.path(), profile.noteFolder()));

    std::unique_ptr<NotelarkProcess> app;
    const auto note = launchWithNewNote(app);
    ASSERT_TRUE(note) << app->standardError().toStdString();
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("before")));
    QString name;
    ASSERT_TRUE(waitUntil([&] {
        const QStringList names = profile.noteNames();
        if (names.size() != 1 ||
            decrypted(profile.record(names.front())) != QStringLiteral("before"))
            return false;
        name = names.front();
        return true;
    })) << app->standardError().toStdString();

    const QString unavailable = GetParam().apply(disk);
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral(" after")));
    EXPECT_TRUE(waitUntil([&] { return app->standardError().contains(GetParam().logged); }))
        << app->standardError().toStdString();
    EXPECT_EQ(decrypted(profile.record(name)), QStringLiteral("before"));

    ASSERT_TRUE(app->sendSignal(SIGTERM));
    EXPECT_EQ(app->waitForExit(), 0);
    const QString rescue = profile.home() + QStringLiteral("/.local/state/Notelark2/rescue");
    EXPECT_TRUE(app->standardError().contains(
        QStringLiteral("note %1 could not be saved; it is kept in %2").arg(name, rescue)))
        << app->standardError().toStdString();
    EXPECT_EQ(decrypted(PropertyList::dictionaryWithContentsOfFile(rescue + u'/' + name)),
              QStringLiteral("before after"));
    EXPECT_EQ(decrypted(profile.record(name)), QStringLiteral("before"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableNoteFolder,
    ::testing::Values(Breakage{"FullDisk",
                               [](SmallFilesystem &disk) {
                                   disk.fill(QStringLiteral(".filler"));
                                   return QString();
                               },
                               "No space left on device"},
                      Breakage{"ReadOnly",
                               [](SmallFilesystem &disk) {
                                   return disk.makeReadOnly()
                                              ? QString()
                                              : QStringLiteral("cannot remount read-only");
                               },
                               "cannot create a temporary file"}),
    [](const auto &info) { return std::string(info.param.name); });
