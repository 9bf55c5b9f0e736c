// A ten-frame parallax series over a 1280 × 720 screen picture prepared
// by the command handler: once with the area record emptied before each
// run (every frame cut), and again over the same rectangles (nothing cut).
// The ratio is what the record spares a script that repeats a series.
#include <benchmark/benchmark.h>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "host/FCScenario.h"
#include "system/CMD_DATA.h"
#include "system/PelorinSystem.h"

namespace {

CMD_DATA parallaxBenchRecord() {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(152, 0, 1, 0);
    record.strings[0] = FCString("0,3,0,-1,0,9,-1,320,180,0,0,640,360,640,360,640,360,16,48,80,112,144,176,208,240");
    return record;
}

void parallaxBenchRun(benchmark::State& state, bool clearEachTime) {
    PelorinSystem system(*bench::benchScenarioView().scenario, 1280, 720);
    system.createWork24(1280, 720);
    LocalHolder holder(system, false);
    LocalPosCorrector corrector;
    CMD_DATA record = parallaxBenchRecord();
    system.cmdPrepareParax2(record, holder, corrector, nullptr);
    for (auto _ : state) {
        if (clearEachTime) system.clearParax2Area();
        system.cmdPrepareParax2(record, holder, corrector, nullptr);
    }
}

void BM_Parax2SeriesCut(benchmark::State& state) { parallaxBenchRun(state, true); }
BENCHMARK(BM_Parax2SeriesCut);

void BM_Parax2SeriesAgain(benchmark::State& state) { parallaxBenchRun(state, false); }
BENCHMARK(BM_Parax2SeriesAgain);

const bool parallaxBenchPaired =
    bench::pairCases("parallax series again over recorded rectangles against its first cut", "BM_Parax2SeriesAgain",
                     "BM_Parax2SeriesCut");

}  // namespace
