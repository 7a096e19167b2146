#include "app/ConsoleDisplay.h"
#include "platform/StandardErrorPipe.h"

#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr qsizetype chunkSize = 4096;

// Log lines as the application writes them; one in twenty carries a noise marker.
QByteArray logText(qsizetype size)
{
    QByteArray text;
    for (int line = 0; text.size() < size; ++line) {
        text += "2026-12-12 16:00:00.000 Notelark[4242] writing <dict> note ";
        text += QByteArray::number(line);
        text += line % 20 == 0 ? " HTTP load failed\n" : " to /home/user/notes\n";
    }
    text.truncate(size);
    return text;
}

QList<QByteArray> chunksOf(const QByteArray &text)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < text.size(); at += chunkSize)
        chunks.append(text.mid(at, chunkSize));
    return chunks;
}

// The display step alone, on the main thread: decode, filter and append one chunk at a time,
// into a console that already holds its full amount of text.
void BM_ConsoleDisplayThroughput(benchmark::State &state)
{
    QPlainTextEdit view;
    view.resize(640, 420);
    view.show();
    ConsoleDisplay display(&view);
    const QList<QByteArray> chunks = chunksOf(logText(4 * 1024 * 1024));
    for (const QByteArray &chunk : chunks) // fill it up to its limit first
        display.displayChunks({chunk});
    qsizetype next = 0;
    for (auto _ : state) {
        display.displayChunks({chunks.at(next)});
        next = (next + 1) % chunks.size();
    }
    state.SetBytesProcessed(state.iterations() * chunkSize);
}

// 10 MB written to the redirected descriptor as fast as a thread can: how fast it reaches the
// console, and the longest time the main thread went without running its event loop.
void BM_ConsoleTenMegabytesThroughThePipe(benchmark::State &state)
{
    constexpr qsizetype total = 10 * 1024 * 1024;
    const QByteArray text = logText(total);
    double longestStallMs = 0;
    double seconds = 0;
    double droppedMegabytes = 0;
    for (auto _ : state) {
        const int target = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        QPlainTextEdit view;
        view.resize(640, 420);
        view.show();
        ConsoleDisplay display(&view);
        QObject context;
        std::atomic<qsizetype> received = 0;
        {
            StandardErrorPipe pipe(target);
            pipe.start(&context, [&](const QList<QByteArray> &chunks) {
                display.displayChunks(chunks);
                for (const QByteArray &chunk : chunks)
                    received += chunk.size();
            });
            QElapsedTimer clock;
            clock.start();
            qint64 lastTick = 0;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                longestStallMs = std::max(longestStallMs, (now - lastTick) / 1e6);
                lastTick = now;
            });
            ticker.start();
            std::thread writer([&] {
                for (qsizetype at = 0; at < text.size();) {
                    const ssize_t n =
                        ::write(target, text.constData() + at,
                                static_cast<size_t>(std::min<qsizetype>(1000, text.size() - at)));
                    if (n <= 0)
                        break;
                    at += n;
                }
            });
            while (received < total - pipe.droppedBytes() && clock.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            seconds = clock.nsecsElapsed() / 1e9;
            writer.join();
            droppedMegabytes = pipe.droppedBytes() / (1024.0 * 1024.0);
        }
        ::close(target);
    }
    state.counters["MB_per_s"] = total / (1024.0 * 1024.0) / seconds;
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["dropped_MB"] = droppedMegabytes;
}

// At verbosity 4 every save of a note of megabytes writes its whole record to the log. Once the
// console holds its limit, what its memory does over many such saves (measured after handing
// freed pages back, so only what is still held counts), and the longest time one save's lines
// keep the main thread from answering.
void BM_ConsoleMemoryOverManySaves(benchmark::State &state)
{
    constexpr int saves = 20;
    // Arg 0: the record in lines of 100 characters; 1: in one line, as its Base64 text is.
    const bool oneLine = state.range(0) == 1;
    QByteArray line = "2026-12-12 16:00:00.000 Notelark[4242] writing {text = \"";
    while (line.size() < 2 * 1024 * 1024)
        line += QByteArray(99, 'Q') + (oneLine ? 'Q' : '\n');
    line += "\"} to /home/user/notes/n1\n";
    const QList<QByteArray> chunks = chunksOf(line);
    double longestMs = 0;
    double heldMegabytes = 0;
    double growthMegabytes = 0;
    for (auto _ : state) {
        QPlainTextEdit view;
        view.resize(640, 420);
        view.show();
        ConsoleDisplay display(&view);
        display.displayChunks(chunks); // the console holds its limit from here on
        QCoreApplication::processEvents();
        ::malloc_trim(0);
        const qint64 before = residentKilobytes().value_or(0);
        for (int save = 1; save < saves; ++save) {
            QElapsedTimer clock;
            clock.start();
            // As the pipe's reader hands them over: a few chunks at a time.
            for (qsizetype at = 0; at < chunks.size(); at += 16)
                display.displayChunks(chunks.mid(at, 16));
            QCoreApplication::processEvents();
            longestMs = std::max(longestMs, clock.nsecsElapsed() / 1e6);
        }
        ::malloc_trim(0);
        const qint64 after = residentKilobytes().value_or(0);
        growthMegabytes = (after - before) / 1024.0;
        heldMegabytes = after / 1024.0;
    }
    state.counters["rss_growth_MB"] = growthMegabytes;
    state.counters["rss_MB"] = heldMegabytes;
    state.counters["longest_save_ms"] = longestMs;
}

BENCHMARK(BM_ConsoleDisplayThroughput)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsoleMemoryOverManySaves)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ConsoleTenMegabytesThroughThePipe)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
