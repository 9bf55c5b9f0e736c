// setHistory of a message whose entry takes a snapshot of the engine state
// (4000 integer and 256 text registers of 16 bytes each) into a block of
// the history's pool, on a ring of 16 entries that has wrapped; paired in
// the same run with memcpy of as many bytes as the snapshot holds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchAdvSystem.h"
#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "foundation/FCFile.h"
#include "host/FCScenario.h"
#include "message/MessageContainer.h"
#include "message/PelorinPrintManager.h"

namespace {

constexpr int kHistoryBenchRegisters = 4000;
constexpr int kHistoryBenchTexts = 256;
constexpr int kHistoryBenchSystemRegisters = 100;
constexpr int kHistoryBenchEntries = 16;
constexpr int kHistoryBenchBlock = 64 * 1024;
constexpr char kHistoryBenchText[] = "0123456789abcdef";

// The registers of the snapshot, filled.
void fillHistoryBenchRegisters(FCScenario& scenario) {
    // The system registers are created only when fewer than 100 exist; the integer and text
    // registers are created anew on every call.
    if (scenario.getSysReg().getCount() < kHistoryBenchSystemRegisters)
        scenario.getSysReg().create(kHistoryBenchSystemRegisters);
    scenario.getReg().create(kHistoryBenchRegisters);
    scenario.getStrReg().create(kHistoryBenchTexts);
    for (int i = 0; i < kHistoryBenchRegisters; ++i) scenario.setReg(i, i * 7);
    for (int i = 0; i < kHistoryBenchTexts; ++i) scenario.setStrReg(i, kHistoryBenchText);
}

// The bytes one snapshot holds.
int historyBenchSnapshotSize(bench::BenchAdvSystem& system) {
    // Saves the engine state once into a memory file of the same 64 KiB as a history block and
    // takes the file's size. Zero means that the open or the save failed; the memcpy case then
    // copies nothing.
    FCFile file;
    if (file.openMemory(kHistoryBenchBlock, nullptr) != 0 || !system.saveEngine(file, false)) return 0;
    return static_cast<int>(file.getSize());
}

void BM_HistoryEntryWithSnapshot(benchmark::State& state) {
    bench::ScenarioScope scope;
    bench::BenchScenarioView& view = scope.view;
    fillHistoryBenchRegisters(*view.scenario);
    {
        bench::BenchAdvSystem system(*view.scenario);
        PelorinPrintManager manager;
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = &system;
        params.historyCount = kHistoryBenchEntries;
        params.saveBlockSize = kHistoryBenchBlock;
        manager.create(params);
        const int size = historyBenchSnapshotSize(system);
        // These 32 calls go round the ring of 16 twice before timing starts, so the timed calls
        // replace used entries instead of filling fresh ones.
        for (int vid = 0; vid < 2 * kHistoryBenchEntries; ++vid) manager.setHistory(vid, 4, "name", "message", 0);
        int vid = 0;
        for (auto _ : state) manager.setHistory(vid++, 4, "name", "message", 0);
        // Every entry has been written by now, so the last one, index 15, can stand for the ring.
        // If it has no buffer, the loop timed entries without a snapshot, and the case ends as an
        // error instead of giving a misleading time.
        if (manager.historyData().getAt(kHistoryBenchEntries - 1)->getHistSaveBuffer() == nullptr)
            state.SkipWithError("the snapshot did not fit its block");
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
        manager.historyData().release();
    }
    // This static buffer outlives the manager, so it is reset by hand, once the block above has
    // destroyed the manager and the system.
    MessageContainer::g_saveBuffer.reset(false);
}
BENCHMARK(BM_HistoryEntryWithSnapshot)->Unit(benchmark::kMicrosecond);

void BM_HistorySnapshotMemcpy(benchmark::State& state) {
    bench::ScenarioScope scope;
    bench::BenchScenarioView& view = scope.view;
    fillHistoryBenchRegisters(*view.scenario);
    int size = 0;
    {
        bench::BenchAdvSystem system(*view.scenario);
        size = historyBenchSnapshotSize(system);
    }
    // Filling both vectors here touches their memory before the loop, which keeps first-use page
    // faults out of the timing.
    std::vector<unsigned char> from(static_cast<std::size_t>(size), 7);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Nothing reads the copy, so without this the compiler could drop it.
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_HistorySnapshotMemcpy)->Unit(benchmark::kMicrosecond);

BENCH_RATIO("setHistory with a snapshot of 4000 integer and 256 text registers vs memcpy of its bytes",
            BM_HistoryEntryWithSnapshot, BM_HistorySnapshotMemcpy);

}  // namespace
