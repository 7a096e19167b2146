#include "AppHarness.h"
#include "RealisticNoteFolder.h"

#include "import/NoteBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int padCount = 1000;
constexpr size_t openPads = padCount - padCount / 4;

// Pads as Xpad writes them: an info file and a content file each, a few hundred bytes of text.
void writePads(const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < padCount; ++i) {
        const QString id = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
        QFile info(folder + QStringLiteral("/info-") + id);
        info.open(QIODevice::WriteOnly);
        info.write(QStringLiteral("width 300\nheight 200\nx %1\ny %2\nfollow_font 1\n"
                                  "follow_color 0\nsticky 0\nhidden %3\nback rgb(%4,238,153)\n"
                                  "text rgb(0,0,0)\nfontname Sans 10\ncontent content-%5\n")
                       .arg(i % 900)
                       .arg(i % 500)
                       .arg(i % 4 == 0 ? 1 : 0)
                       .arg(155 + i % 100)
                       .arg(id)
                       .toUtf8());
        QFile content(folder + QStringLiteral("/content-") + id);
        content.open(QIODevice::WriteOnly);
        content.write(QStringLiteral("Pad %1: remember the milk, the eggs and the bread; call "
                                     "the plumber about the kitchen tap ünïcode\n")
                          .arg(i)
                          .repeated(4)
                          .toUtf8());
    }
}

// A thousand pads (three in four open on the desktop) brought into the running application:
// every note stored, a window for each open one, then the next save pass. Real time: the GUI
// thread does all of it.
// The CPU time of this thread, in milliseconds.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_ImportThousandXpadPads(benchmark::State &state)
{
    double storing = 0;
    double windows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<AppHarness>();
        writePads(harness->env.home() + QStringLiteral("/.config/xpad"));
        harness->launch();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double start = threadMilliseconds();
        const auto lines = harness->app().importNotes(QStringLiteral("xpad"));
        const double stored = threadMilliseconds();
        // The windows open a batch at a time, between other events, and are painted.
        while (harness->controllers().size() < openPads + 1)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        harness->runSavePass();
        storing += stored - start;
        windows += threadMilliseconds() - stored;
        state.PauseTiming();
        if (!lines || lines->value(0) != QStringLiteral("Xpad: 1000 notes imported"))
            state.SkipWithError("the pads were not all imported");
        harness.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * padCount);
    // CPU milliseconds of the GUI thread per import: reading and storing every note, and then
    // opening, painting and saving the windows of the open ones.
    state.counters["store_cpu_ms"] = storing / double(state.iterations());
    state.counters["windows_cpu_ms"] = windows / double(state.iterations());
}

// The daily backup of a thousand notes: every note file read, its text decrypted, the copy and
// the plain text written. It runs on a thread of its own; this is its whole work.
void BM_BackUpThousandNotes(benchmark::State &state)
{
    QTemporaryDir notes;
    QTemporaryDir backups;
    if (!RealisticNoteFolder::writeFolder(notes.path(), padCount, padCount / 10)) {
        state.SkipWithError("cannot write the note folder");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        const QString destination = backups.filePath(QString::number(run++));
        QString error;
        if (!NoteBackup::write(destination, NoteBackup::fromNoteFolder(notes.path()), &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * padCount);
}

BENCHMARK(BM_ImportThousandXpadPads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BackUpThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
