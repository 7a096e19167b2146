#pragma once

#include "AppHarness.h"

#include <memory>

// A launched application over a note folder of realistic notes, in a private HOME. Building
// one costs far more than a measured pass, and Google Benchmark calls each benchmark several
// times, so the benchmarks share it. One exists at a time: HOME and the user defaults are
// process-wide. The events of its launch are left to the benchmark: a benchmark that needs
// no painted windows need not wait for them.
class SharedNoteApp
{
public:
    // The application over `noteCount` notes of which `visibleCount` are visible; the one
    // already there when it has those numbers.
    static SharedNoteApp &get(int noteCount, int visibleCount);
    // Drops it while the QApplication is still there.
    static void release();

    AppDelegate &app() { return harness.app(); }
    std::vector<StickieWindowController *> controllers() const { return harness.controllers(); }

    AppHarness harness;

private:
    SharedNoteApp(int noteCount, int visibleCount);

    int m_noteCount;
    int m_visibleCount;
    static std::unique_ptr<SharedNoteApp> s_current;
};
