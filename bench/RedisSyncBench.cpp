#include "NotesArray.h"
#include "RedisServer.h"
#include "cloud/CloudKeyValueStore.h"
#include "cloud/ElementEnvelope.h"
#include "cloud/RedisRemote.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

const QString notesArray = QStringLiteral("notesArray");
const QString passphrase = QStringLiteral("tea at the ritz");

QVariantMap note(const QString &name, qsizetype textBytes)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("text"), QString(textBytes, u'n')},
            {QStringLiteral("visible"), true},
            {QStringLiteral("colour"), QStringLiteral("Yellow")}};
}

struct Machine {
    std::unique_ptr<CloudKeyValueStore> store;
    RedisRemote *remote = nullptr;

    Machine(const QString &folder, const QString &id, const QString &url, const QString &secret)
    {
        auto made = std::make_unique<RedisRemote>(RedisUrl::parse(url).url.value(), secret, id);
        remote = made.get();
        store = std::make_unique<CloudKeyValueStore>(folder, id, std::move(made));
        if (!QTest::qWaitFor([&] { return remote->isAvailable(); }, 10000))
            qWarning("the server did not become available");
    }
    void save(const QVariantMap &record) const { NotesArray::save(*store, record); }
    bool has(const QString &name, const QString &text) const
    {
        for (const QVariant &element : store->objectForKey(notesArray).toList())
            if (element.toMap().value(QStringLiteral("name")) == name)
                return element.toMap().value(QStringLiteral("text")) == text;
        return false;
    }
};

qint64 serverInputBytes(const RedisServer &server)
{
    const auto info = server.run({"INFO", "stats"});
    for (const QByteArray &line : info ? info->text.split('\n') : QByteArrayList())
        if (line.startsWith("total_net_input_bytes:"))
            return line.mid(22).trimmed().toLongLong();
    return -1;
}

// A note saved on A until it is in B's store, and (without a passphrase) until B's store
// announces the change, which is what rebuilds B's windows: the median and the longest of 50,
// in milliseconds.
void BM_RedisPropagationAtoB(benchmark::State &state)
{
    const bool encrypted = state.range(0) != 0;
    RedisServer server;
    QTemporaryDir folder;
    Machine a(folder.filePath(QStringLiteral("a")), QStringLiteral("bench-a"), server.url(),
              encrypted ? passphrase : QString());
    Machine b(folder.filePath(QStringLiteral("b")), QStringLiteral("bench-b"), server.url(),
              encrypted ? passphrase : QString());
    bool announced = false;
    QElapsedTimer sinceAnnounced;
    sinceAnnounced.start();
    QObject::connect(b.store.get(), &CloudKeyValueStore::changedExternally, [&] {
        announced = true;
        sinceAnnounced.restart();
    });
    std::vector<double> arrivals, announcements;
    for (auto _ : state) {
        for (int trial = 0; trial < 50; ++trial) {
            const QString name = QStringLiteral("note-%1").arg(trial % 5);
            const QString text = QStringLiteral("edit %1").arg(trial);
            QVariantMap record = note(name, 200);
            record.insert(QStringLiteral("text"), text);
            // The store spaces its announcements a second apart: each timed one starts fresh.
            if (!encrypted)
                QTest::qWait(std::max<int>(0, 1050 - int(sinceAnnounced.elapsed())));
            announced = false;
            QElapsedTimer timer;
            timer.start();
            a.save(record);
            if (!QTest::qWaitFor([&] { return b.has(name, text); }, 10000)) {
                state.SkipWithError("the note never reached B");
                return;
            }
            arrivals.push_back(timer.nsecsElapsed() / 1e6);
            if (encrypted)
                continue;
            if (!QTest::qWaitFor([&] { return announced; }, 10000)) {
                state.SkipWithError("B never announced the change");
                return;
            }
            announcements.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    auto report = [&state](std::vector<double> values, const char *median, const char *max) {
        std::sort(values.begin(), values.end());
        state.counters[median] = values[values.size() / 2];
        state.counters[max] = values.back();
    };
    report(arrivals, "in_store_median_ms", "in_store_max_ms");
    if (!announcements.empty())
        report(announcements, "announced_median_ms", "announced_max_ms");
}
BENCHMARK(BM_RedisPropagationAtoB)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Bytes the server received for one saved note, in a store of range(0) notes, the note's text
// being range(1) bytes: it should follow the note, not the store.
void BM_RedisBytesPerSave(benchmark::State &state)
{
    const int storeSize = static_cast<int>(state.range(0));
    const qsizetype textBytes = state.range(1);
    RedisServer server;
    QTemporaryDir folder;
    Machine a(folder.filePath(QStringLiteral("a")), QStringLiteral("bench-a"), server.url(), {});
    QVariantList notes;
    for (int i = 0; i < storeSize; ++i)
        notes.append(note(QStringLiteral("note-%1").arg(i), 500));
    a.store->setObject(notes, notesArray);
    a.store->flush(30000);
    qint64 bytes = 0;
    int saves = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("save %1 ").arg(saves) + QString(textBytes, u't');
        QVariantMap record = note(QStringLiteral("note-0"), 0);
        record.insert(QStringLiteral("text"), text);
        const qint64 before = serverInputBytes(server);
        a.save(record);
        a.store->flush(10000);
        // INFO itself arrives before it counts, so each reading adds the same constant.
        bytes += serverInputBytes(server) - before;
        ++saves;
    }
    state.counters["bytes_per_save"] = double(bytes) / saves;
}
BENCHMARK(BM_RedisBytesPerSave)
    ->Args({10, 100})
    ->Args({1000, 100})
    ->Args({1000, 10000})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// What one save costs to wrap for the remote, with and without the passphrase.
void BM_ElementWrap(benchmark::State &state)
{
    static const auto cipher = EndToEndCipher::create(passphrase);
    const ElementEnvelope envelope =
        state.range(0) ? ElementEnvelope(cipher->second) : ElementEnvelope();
    NoteElement element;
    element.name = QStringLiteral("2024061512000001");
    element.record = note(element.name, state.range(1));
    element.stamp = {1718445600000, QStringLiteral("bench-a")};
    element.history.insert(element.stamp.machine, element.stamp.clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(envelope.wrap(element));
}
BENCHMARK(BM_ElementWrap)->ArgsProduct({{0, 1}, {1000, 100000}})->Unit(benchmark::kMicrosecond);

// Opening an account's lock: once per account and run, on the main thread.
void BM_PassphraseKeyDerivation(benchmark::State &state)
{
    const auto created = EndToEndCipher::create(passphrase);
    for (auto _ : state)
        benchmark::DoNotOptimize(EndToEndCipher::unlock(passphrase, created->first));
}
BENCHMARK(BM_PassphraseKeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

namespace {

// The longest the main thread goes without running its event loop over three seconds of saving
// a note every 100 ms while the server cannot be reached: range(0) 0 = nothing listens on the
// port, 1 = something accepts connections and never answers.
void BM_MainThreadStallWhileUnreachable(benchmark::State &state)
{
    QTcpServer silent;
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    if (state.range(0) == 1) {
        silent.listen(QHostAddress::LocalHost, 0);
        port = silent.serverPort();
    }
    QTemporaryDir folder;
    auto remote = std::make_unique<RedisRemote>(
        RedisUrl::parse(QStringLiteral("redis://127.0.0.1:%1").arg(port)).url.value(), passphrase,
        QStringLiteral("bench-a"));
    remote->setTiming({.connectTimeoutMs = 500,
                       .replyTimeoutMs = 500,
                       .firstRetryMs = 50,
                       .longestRetryMs = 400});
    CloudKeyValueStore store(folder.filePath(QStringLiteral("a")), QStringLiteral("bench-a"),
                             std::move(remote));
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick, running;
        sinceTick.start();
        running.start();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        QTimer save;
        save.setInterval(100);
        int saves = 0;
        QObject::connect(&save, &QTimer::timeout, [&] {
            store.setObject(QVariantList{note(QStringLiteral("n"), 1000 + saves++)}, notesArray);
        });
        tick.start();
        save.start();
        while (running.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_MainThreadStallWhileUnreachable)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
