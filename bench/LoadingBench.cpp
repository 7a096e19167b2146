#include "SharedNoteApp.h"

#include "app/AppDelegate.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int noteCount = 1000;
constexpr int visibleCount = 100;

int editedNotes(const AppDelegate &app)
{
    int edited = 0;
    if (app.windowControllers) {
        for (const auto &controller : *app.windowControllers)
            edited += controller->isWindowEdited() ? 1 : 0;
    }
    return edited;
}

// Off the clock, what the previous pass leaves for the next: its windows, which the loader
// drops and the event loop deletes, and their edited flags, which would make the next load
// save every note first. A launch loads once, with no windows before it.
void resetBetweenLoads(benchmark::State &state, AppDelegate &app)
{
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (app.windowControllers) {
        for (const auto &controller : *app.windowControllers)
            controller->window()->setDocumentEdited(false);
    }
    state.ResumeTiming();
}

// Launch-time loading: read and decrypt every record, open a window for each visible one and
// let the event loop show them.
void BM_LoadNoteFolder(benchmark::State &state)
{
    AppDelegate &app = SharedNoteApp::get(noteCount, visibleCount).app();
    // Whatever the launch left for the event loop is not the first pass's.
    QCoreApplication::processEvents();
    int editedAfterLoad = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.initialiseAppWithLocalStorage());
        QCoreApplication::processEvents();
        state.PauseTiming();
        editedAfterLoad = editedNotes(app);
        state.ResumeTiming();
        resetBetweenLoads(state, app);
    }
    const auto opened = app.windowControllers ? app.windowControllers->size() : 0;
    if (opened != visibleCount)
        state.SkipWithError("the load did not open every visible note");
    state.SetItemsProcessed(state.iterations() * visibleCount);
    // The notes the first save pass after a launch will write.
    state.counters["edited_after_load"] = editedAfterLoad;
}

// Only the reading: list the folder, parse and decrypt every record, no windows.
void BM_ListNoteFolder(benchmark::State &state)
{
    AppDelegate &app = SharedNoteApp::get(noteCount, visibleCount).app();
    qsizetype records = 0;
    for (auto _ : state) {
        const QList<QVariantMap> plists = app.getPlistsFromLocalStorage();
        records = plists.size();
        benchmark::DoNotOptimize(plists.constData());
    }
    if (records != noteCount)
        state.SkipWithError("the folder did not list every note");
    state.SetItemsProcessed(state.iterations() * noteCount);
}

BENCHMARK(BM_LoadNoteFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListNoteFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
