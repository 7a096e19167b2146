/*
 * Drives every reader the application has of files under HOME against every kind of hostile file
 * the HostileFiles helper can put in that reader's path. Each Reader pairs a path under the test's
 * home with a run that returns true when it took nothing from what it found there and went on.
 * Each case gets its own TestEnvironment and runs on a separate thread with a 20-second limit. A
 * reader that blocks therefore fails the test instead of hanging it. FolderRemote cases let queued
 * work run on the reader's thread through a short local event loop.
 */
#include "HostileFiles.h"
#include "TestEnvironment.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/CloudAccountWatcher.h"
#include "cloud/CloudDataFolder.h"
#include "cloud/FolderLock.h"
#include "cloud/FolderRemote.h"
#include "cloud/Replica.h"
#include "platform/AutostartEntry.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace {

const QString machineA = QStringLiteral("aaaa0000000000000000000000000000");
const QString machineB = QStringLiteral("bbbb0000000000000000000000000000");

// One of the application's readers: where it looks, under the test's HOME, and a run of it
// that is true when it took nothing from what it found there (and went on with its work).
struct Reader {
    // Label used in the scoped trace, so a failure names the reader and the kind of file.
    const char *what;
    std::function<QString(const QString &home)> path;
    std::function<bool(const QString &home)> takesNothing;
};

QString syncedFolder(const QString &home)
{
    return home + QStringLiteral("/Sync");
}

// Lets a remote's queued work run on the reader's own thread for a moment.
void runEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts a remote as machine A over the synced folder, pulls, and lets events run for 300 ms. It
// is true only when the remote is still available and no pulled signal carried any element.
bool folderRemoteTakesNothing(const QString &home)
{
    FolderRemote remote(syncedFolder(home), machineA);
    bool took = false;
    QObject::connect(&remote, &Remote::pulled, [&took](const QList<NoteElement> &elements) {
        // Accumulated with || so a later empty pull cannot clear an earlier non-empty one.
        took = took || !elements.isEmpty();
    });
    remote.start();
    remote.pull();
    runEventsFor(300);
    return remote.isAvailable() && !took;
}

// This machine's own file stood in the way of a save: it is replaced, never read.
bool folderRemoteWritesOver(const QString &home)
{
    // The hostile file sits where A's own file for "note" goes. Passing means the push over it,
    // flushed for up to 1000 ms, left the remote available.
    FolderRemote remote(syncedFolder(home), machineA);
    remote.start();
    runEventsFor(100);
    NoteElement element;
    element.name = QStringLiteral("note");
    element.record = {{QStringLiteral("name"), element.name}};
    // Stamp and history both at clock 1 for A, the smallest element with a consistent version.
    element.stamp = {1, machineA};
    element.history.insert(machineA, 1);
    remote.push({element});
    remote.flush(1000);
    return remote.isAvailable();
}

const Reader readers[] = {
    {"a note file", [](const QString &home) { return home + "/notes/202612121015301"; },
     [](const QString &home) {
         // Passes when reading the planted note file yields no dictionary.
         return !PropertyList::dictionaryWithContentsOfFile(home + "/notes/202612121015301");
     }},
    {"the user defaults", [](const QString &home) { return home + "/defaults.plist"; },
     [](const QString &home) {
         UserDefaults defaults(home + "/defaults.plist");
         // An invalid value for the key shows the defaults took nothing from the planted file.
         return !defaults.objectForKey(QStringLiteral("verbosity")).isValid();
     }},
    {"a replica's note",
     [](const QString &home) { return home + "/replica/elements/6e6f7465.plist"; },
     [](const QString &home) {
         Replica replica(home + "/replica", machineA);
         replica.load();
         // A planted element file must not become a loaded element.
         return replica.elements().isEmpty();
     }},
    {"a replica's state", [](const QString &home) { return home + "/replica/state.plist"; },
     [](const QString &home) {
         Replica replica(home + "/replica", machineA);
         replica.load();
         // The state file is what feeds the pending elements, so they must stay empty.
         return replica.pendingElements().isEmpty();
     }},
    {"another machine's synced note",
     [](const QString &home) {
         return syncedFolder(home) + "/Notelark2/" + machineB + "/" +
                FolderRemote::fileNameOf("note");
     },
     folderRemoteTakesNothing},
    {"this machine's synced note",
     [](const QString &home) {
         return syncedFolder(home) + "/Notelark2/" + machineA + "/" +
                FolderRemote::fileNameOf("note");
     },
     folderRemoteWritesOver},
    {"another machine's encryption lock",
     [](const QString &home) {
         return syncedFolder(home) + "/Notelark2/" + machineB + "/" + FolderLock::lockFileName();
     },
     [](const QString &home) {
         // Runs with no passphrase against B's planted lock. Settling to plain shows the planted
         // file was not taken as the account's lock.
         FolderLock lock(syncedFolder(home), machineA, QString());
         QString why;
         return lock.settle(&why) == FolderLock::State::plain;
     }},
    {"the account file", [](const QString &home) { return home + "/account.plist"; },
     [](const QString &home) { return !CloudAccountFile(home + "/account.plist").read(); }},
    {"the account file, followed", [](const QString &home) { return home + "/account.plist"; },
     [](const QString &home) {
         // A watcher built over the planted account file must report no settings.
         const CloudAccountWatcher watcher(CloudAccountFile(home + "/account.plist"));
         return !watcher.settings();
     }},
    {"the machine id", [](const QString &) { return CloudDataFolder::path() + "/machine-id"; },
     [](const QString &home) {
         static const QRegularExpression wellFormed(QStringLiteral("^[0-9a-f]{32}$"));
         // With no system id file and a planted machine-id, the reader must still produce 32
         // lowercase hex digits.
         return wellFormed.match(CloudDataFolder::machineId(home + "/no-system-id")).hasMatch();
     }},
    {"the system's machine id", [](const QString &home) { return home + "/system-id"; },
     [](const QString &home) {
         // A planted system id must not leave the machine id empty.
         return !CloudDataFolder::machineId(home + "/system-id").isEmpty();
     }},
    {"the autostart entry", [](const QString &home) { return home + "/autostart.desktop"; },
     [](const QString &home) { return !AutostartEntry(home + "/autostart.desktop").isEnabled(); }},
};

// The reader runs on a thread of its own, so that one that blocks or reads without end fails
// the test instead of hanging it.
std::optional<bool> runWithin(std::chrono::seconds limit, const std::function<bool()> &run)
{
    // The promise is shared with the thread's lambda, so it stays alive if the test stops waiting
    // and returns first.
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> taken = result->get_future();
    QThread *thread = QThread::create([result, run] { result->set_value(run()); });
    thread->start();
    // On timeout the thread is neither waited for nor deleted.
    if (taken.wait_for(limit) != std::future_status::ready)
        return std::nullopt; // the thread is left to its fate
    // Joined and deleted only once its value is ready, so the delete never hits a running thread.
    thread->wait();
    delete thread;
    return taken.get();
}

} // namespace

TEST(HostileFilesTest, EveryReaderSkipsWhatIsNotARegularFileAndGoesOn)
{
    for (const Reader &reader : readers) {
        for (const HostileFile kind : allHostileFiles) {
            SCOPED_TRACE(std::string(reader.what) + ", " + nameOf(kind));
            // Each case in a HOME of its own: a reader left blocked must not see the next one.
            auto env = std::make_shared<TestEnvironment>();
            const QString home = env->home();
            QDir().mkpath(syncedFolder(home));
            // Without the hostile file in place the case would prove nothing, so this stops the
            // test.
            ASSERT_TRUE(putHostileFile(kind, reader.path(home)));
            const auto tookNothing = runWithin(
                std::chrono::seconds(20), [reader, home] { return reader.takesNothing(home); });
            ASSERT_TRUE(tookNothing.has_value()) << "the reader did not come back";
            EXPECT_TRUE(*tookNothing);
        }
    }
}
