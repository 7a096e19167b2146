#include "OffscreenApplication.h"
#include "SharedNoteApp.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    OffscreenApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Its windows must go while the application is still there.
    SharedNoteApp::release();
    benchmark::Shutdown();
    return 0;
}
