#include "RealisticNoteFolder.h"

#include "cloud/CloudKeyValueStore.h"
#include "cloud/ElementEnvelope.h"
#include "cloud/FolderLock.h"
#include "cloud/FolderRemote.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int noteCount = 1000;
const QString notesArray = QStringLiteral("notesArray");

const QString passphrase = QStringLiteral("tea at the ritz");

// Argument 1 of a benchmark: the account has a passphrase, so the folder holds sealed files.
QString passphraseFor(const benchmark::State &state)
{
    return state.range(0) ? passphrase : QString();
}

std::unique_ptr<CloudKeyValueStore> storeOn(const QString &replica, const QString &folder,
                                            const QString &machine, const QString &secret)
{
    return std::make_unique<CloudKeyValueStore>(
        replica, machine, std::make_unique<FolderRemote>(folder, machine, secret));
}

// The note's file in the machine's subfolder, plain or sealed.
QString remoteFileOf(const FolderRemote &remote, const QString &name, const QString &secret)
{
    if (secret.isEmpty())
        return remote.ownFolder() + u'/' + FolderRemote::fileNameOf(name);
    QFile lock(remote.ownFolder() + u'/' + FolderLock::lockFileName());
    lock.open(QIODevice::ReadOnly);
    const ElementEnvelope envelope(EndToEndCipher::unlock(secret, lock.readAll()));
    return remote.ownFolder() + u'/' + FolderRemote::sealedFileNameOf(envelope.slotOf(name));
}

void waitFor(const std::function<bool()> &done, int milliseconds = 10'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

QVariantList thousandNotes()
{
    QVariantList notes;
    for (int i = 0; i < noteCount; ++i)
        notes.append(RealisticNoteFolder::record(i, i % 10 == 0));
    return notes;
}

// One note saved into a store of a thousand, as the save path does it: the whole array handed
// over, one note changed. The replica and the remote each write that note, not the store.
void BM_SaveOneNoteIntoAThousandNoteStore(benchmark::State &state)
{
    Log::setObserver([](const QString &) {});
    QTemporaryDir replica, folder;
    const QString machine = QStringLiteral("a0000000000000000000000000000000");
    auto store = storeOn(replica.path(), folder.path(), machine, passphraseFor(state));
    waitFor([&] { return store->remote()->isAvailable(); });
    QVariantList notes = thousandNotes();
    store->setObject(notes, notesArray);
    store->flush(10'000);

    const int middle = noteCount / 2;
    const QString name = notes[middle].toMap().value("name").toString();
    const QString remoteFile =
        remoteFileOf(*static_cast<FolderRemote *>(store->remote()), name, passphraseFor(state));
    int revision = 0;
    for (auto _ : state) {
        QVariantMap edited = notes[middle].toMap();
        edited.insert("text", QStringLiteral("revision %1 ").arg(++revision).repeated(20));
        notes[middle] = edited;
        // The save path moves the saved note to the end.
        notes.move(middle, notes.size() - 1);
        store->setObject(notes, notesArray);
        store->flush(10'000);
        notes.move(notes.size() - 1, middle);
    }
    // What one save puts on disk: the note's replica file plus the small state file, and the
    // note's file in the synced folder.
    const QString replicaElement =
        replica.path() + "/elements/" + QString::fromLatin1(name.toUtf8().toHex()) + ".plist";
    state.counters["replica_bytes"] = double(QFileInfo(replicaElement).size() +
                                             QFileInfo(replica.path() + "/state.plist").size());
    state.counters["remote_bytes"] = double(QFileInfo(remoteFile).size());
    state.counters["store_bytes"] = double(PropertyList::toXml(QVariant(notes)).size());
    Log::setObserver(nullptr);
}

// From one machine's save to the other machine's notification, through a folder on this
// disk: median and maximum of 50.
void BM_PropagationLatencyThroughTheFolder(benchmark::State &state)
{
    Log::setObserver([](const QString &) {});
    QTemporaryDir replicaA, replicaB, folder;
    auto a = storeOn(replicaA.path(), folder.path(), "a0000000000000000000000000000000",
                     passphraseFor(state));
    auto b = storeOn(replicaB.path(), folder.path(), "b0000000000000000000000000000000",
                     passphraseFor(state));
    waitFor([&] { return a->remote()->isAvailable() && b->remote()->isAvailable(); });
    int announced = 0;
    QObject::connect(b.get(), &CloudKeyValueStore::changedExternally, [&] { ++announced; });

    std::vector<double> merged, notified;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            const QString text = QStringLiteral("edit %1").arg(i);
            const int before = announced;
            QElapsedTimer timer;
            timer.start();
            a->setObject(QVariantList{QVariantMap{{"name", "n1"}, {"text", text}}}, notesArray);
            waitFor([&] {
                return b->objectForKey(notesArray).toList().value(0).toMap().value("text") == text;
            });
            merged.push_back(timer.nsecsElapsed() / 1e6);
            waitFor([&] { return announced > before; });
            notified.push_back(timer.nsecsElapsed() / 1e6);
            // Edits a second apart, so each gets its own notification.
            waitFor([] { return false; }, 450);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["merged_median_ms"] = median(merged);
    state.counters["merged_max_ms"] = *std::max_element(merged.begin(), merged.end());
    state.counters["notified_median_ms"] = median(notified);
    state.counters["notified_max_ms"] = *std::max_element(notified.begin(), notified.end());
    Log::setObserver(nullptr);
}

BENCHMARK(BM_SaveOneNoteIntoAThousandNoteStore)
    ->ArgName("passphrase")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PropagationLatencyThroughTheFolder)
    ->ArgName("passphrase")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
