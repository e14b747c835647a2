// The main of a benchmark that draws or opens windows: the kit runs around the benchmarks.
#include <benchmark/benchmark.h>

#include "gw/gwcore.h"

int main(int argc, char** argv)
{
    GwInitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GwCleanupApplication();
    return 0;
}
