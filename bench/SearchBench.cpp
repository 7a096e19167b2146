// The search window over a large note folder: showing it (every record read), one search
// (every text decrypted again and scanned) and the cost of one keystroke per 1,000 notes.
#include "AppHarness.h"
#include "OffscreenApplication.h"
#include "RealisticNoteFolder.h"

#include "browsers/NoteSearchManager.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace K = StickiePlistKey;

namespace {

constexpr int noteCount = 10000;
constexpr int visibleCount = 10;
constexpr qsizetype textBytes = 1024;

// About 1 KB of ordinary text, different for every note, and a word only every 100th note has.
QString textOf(int index)
{
    QString text = RealisticNoteFolder::record(index, false).value(K::text).toString();
    text = *AES256::decryptString(text, AppDelegate::passphrase);
    if (index % 100 == 0)
        text.prepend(QStringLiteral("Rarity %1: ").arg(index));
    while (text.toUtf8().size() < textBytes)
        text += u'\n' + text;
    while (text.toUtf8().size() > textBytes)
        text.chop(1);
    return text;
}

class SearchFolder
{
public:
    SearchFolder()
    {
        QDir().mkpath(harness.env.noteFolder());
        for (int index = 0; index < noteCount; ++index) {
            QVariantMap plist =
                RealisticNoteFolder::record(index, index % (noteCount / visibleCount) == 0);
            const QString text = textOf(index);
            plist.insert(K::text, AES256::encryptString(text, AppDelegate::passphrase));
            plist.insert(K::length, qint64(text.size()));
            plist.insert(K::name, QStringLiteral("note%1").arg(index, 5, 10, QChar(u'0')));
            QFile file(harness.env.noteFolder() + u'/' + plist.value(K::name).toString());
            if (!file.open(QIODevice::WriteOnly) || file.write(PropertyList::toXml(plist)) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                std::exit(1);
            }
        }
        harness.launch();
        QCoreApplication::processEvents();
        search = std::make_unique<NoteSearchManager>(harness.app());
    }

    AppHarness harness;
    std::unique_ptr<NoteSearchManager> search;
};

std::unique_ptr<SearchFolder> s_folder;

SearchFolder &sharedSearchFolder()
{
    if (!s_folder)
        s_folder = std::make_unique<SearchFolder>();
    return *s_folder;
}

// Showing the window with an empty field: every record of the folder read.
void BM_ShowSearchWindow(benchmark::State &state)
{
    NoteSearchManager &search = *sharedSearchFolder().search;
    search.searchField->clear();
    for (auto _ : state) {
        search.showManager();
        QCoreApplication::processEvents();
    }
    if (search.allnotes.size() != noteCount)
        state.SkipWithError("the window did not read every note");
    state.SetItemsProcessed(state.iterations() * noteCount);
}

// One search of every note, as one keystroke in the field runs it. Argument: 0 a term found in
// every 100th note, 1 a term found nowhere (every text scanned to its end), 2 a one-letter term
// found near the start of every note.
void BM_SearchAllNotes(benchmark::State &state)
{
    NoteSearchManager &search = *sharedSearchFolder().search;
    const QStringList terms = {QStringLiteral("rarity"), QStringLiteral("zqxj"),
                               QStringLiteral("e")};
    const QString term = terms.at(state.range(0));
    search.searchField->clear();
    search.showManager();
    const QSignalBlocker blocker(search.searchField);
    search.searchField->setText(term);
    QElapsedTimer clock;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        clock.start();
        search.searchRaverere();
        nanoseconds += clock.nsecsElapsed();
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
    state.SetLabel(term.toStdString() + ", " + std::to_string(search.matches.size()) + " rows");
    // The frame budget is 16 ms per 1,000 notes for a keystroke.
    state.counters["ms_per_1000_notes"] =
        double(nanoseconds) / 1e6 / double(state.iterations()) / (noteCount / 1000.0);
}

// The two halves of a search's cost, one note at a time on one thread: decrypting a 1 KB text,
// and finding a term found nowhere in the plain text (a scan to its end).
void BM_DecryptOneNote(benchmark::State &state)
{
    const QString encrypted = AES256::encryptString(textOf(1), AppDelegate::passphrase);
    for (auto _ : state)
        benchmark::DoNotOptimize(AES256::decryptString(encrypted, AppDelegate::passphrase));
}

void BM_ScanOneNote(benchmark::State &state)
{
    const QString plain = textOf(1);
    const QString term = QStringLiteral("zqxj");
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteSearch::contextOfFirstHit(plain, term));
}

BENCHMARK(BM_DecryptOneNote);
BENCHMARK(BM_ScanOneNote);
BENCHMARK(BM_ShowSearchWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchAllNotes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    OffscreenApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Its windows must go while the application is still there.
    s_folder.reset();
    benchmark::Shutdown();
    return 0;
}
