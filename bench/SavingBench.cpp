#include "SharedNoteApp.h"

#include "app/AppDelegate.h"
#include "note/StickieWindow.h"
#include "note/StickieWindowController.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int noteCount = 1000;

// A thousand open notes, none of them edited.
SharedNoteApp &thousandCleanNotes()
{
    SharedNoteApp &shared = SharedNoteApp::get(noteCount, noteCount);
    for (StickieWindowController *controller : shared.controllers())
        controller->window()->setDocumentEdited(false);
    return shared;
}

// The pass the save runner makes every period while the user does nothing: it looks at every
// note and writes none. Run through the scheduler, which re-arms the runner each time.
void BM_IdleSavePass(benchmark::State &state)
{
    SharedNoteApp &shared = thousandCleanNotes();
    if (shared.controllers().size() != noteCount) {
        state.SkipWithError("the notes did not all open");
        return;
    }
    ManualScheduler &scheduler = shared.harness.platform.scheduler;
    for (auto _ : state)
        shared.harness.runSavePass();
    if (scheduler.pendingCount() != 1)
        state.SkipWithError("the save runner did not re-arm itself once per pass");
    state.SetItemsProcessed(state.iterations() * noteCount);
}

// One edited note among a thousand: its record built, encrypted and written to its file.
void BM_SaveOneDirtyNote(benchmark::State &state)
{
    SharedNoteApp &shared = thousandCleanNotes();
    AppDelegate &app = shared.app();
    StickieWindowController *note = shared.controllers().at(noteCount / 2);
    for (auto _ : state) {
        state.PauseTiming();
        note->window()->setDocumentEdited(true);
        state.ResumeTiming();
        app.saveStickie(note);
    }
    if (note->isWindowEdited())
        state.SkipWithError("the note was not saved");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_IdleSavePass)->Unit(benchmark::kMicrosecond);
// The write ends in a flush to disk, which the GUI thread waits for: wall time is what counts.
BENCHMARK(BM_SaveOneDirtyNote)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
