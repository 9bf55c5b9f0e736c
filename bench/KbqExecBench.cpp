// The executor running a scenario of 100,000 records that all go through
// the command table to the default handler (loading included), paired in
// the same run with a plain loop making the same number of calls through a
// table of the same handlers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/state/LocalHolder.h"
#include "foundation/LittleEndian.h"
#include "host/FCScenario.h"
#include "platform/files/PathMap.h"
#include "system/CMD_DATA.h"
#include "system/KbqHeader.h"
#include "system/LocalPosCorrector.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"

namespace {

constexpr int kExecBenchRecords = 100000;
// COMMENT: a command the executor hands to the table.
constexpr int kExecBenchCommand = 2;
// Relative to the game folder, so each case makes that folder current before loading.
constexpr char kExecBenchName[] = "kbq\\exec.kbq";

// The game folder with the scenario, made once: its Windows path.
const std::string& execBenchGame() {
    static const std::string game = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vantrel-exec-bench";
        std::filesystem::create_directories(folder / "kbq");
        std::vector<unsigned char> bytes;
        appendU32(bytes, KbqHeader::kMagic);
        appendU32(bytes, 2);
        appendU32(bytes, KbqHeader::kHeaderWord);
        // The number of records, which has to match the loop below. The five words take 20 bytes,
        // and the zeroed list follows before the first record.
        appendU32(bytes, kExecBenchRecords);
        appendU32(bytes, 0);
        bytes.resize(bytes.size() + KbqHeader::kListSize, 0);
        for (int i = 0; i < kExecBenchRecords; ++i) {
            // Each record is three 32-bit words, 12 bytes, so the records come to 1,200,000 bytes.
            // The second word is the record's own index.
            appendU32(bytes, CMD_DATA::makeCode(kExecBenchCommand, 2, 0, 0));
            appendU32(bytes, static_cast<std::uint32_t>(i));
            appendU32(bytes, 0);
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to anyone.
        std::ofstream(folder / "kbq" / "exec.kbq", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::string windows;
        if (!pf::windowsPathFromHost(folder.string(), windows)) std::abort();
        return windows;
    }();
    return game;
}

// The registers the executor writes: 2 and 5, text registers 1 and 2.
FCScenario& execBenchScenario() {
    constexpr int kExecBenchRegisters = 8;
    FCScenario& scenario = *bench::benchScenarioView().scenario;
    // The scenario is shared with the other users of the bench view, so registers are created only
    // when there are fewer than 8; a larger set stays as it is. Eight covers the highest index
    // written, 5.
    if (scenario.getReg().getCount() < kExecBenchRegisters) scenario.getReg().create(kExecBenchRegisters);
    if (scenario.getStrReg().getCount() < kExecBenchRegisters) scenario.getStrReg().create(kExecBenchRegisters);
    return scenario;
}

void BM_LiteExec100k(benchmark::State& state) {
    pf::SetCurrentDirectoryA(execBenchGame().c_str());
    PelorinSystem system(execBenchScenario(), 800, 600);
    // The file is loaded anew on every pass, so the time holds the reading as well as the 100,000
    // calls.
    for (auto _ : state) benchmark::DoNotOptimize(system.liteExec(kExecBenchName, 0, 0, 0));
    state.SetItemsProcessed(state.iterations() * kExecBenchRecords);
}
BENCHMARK(BM_LiteExec100k)->Unit(benchmark::kMillisecond);

void BM_CommandTableLoop100k(benchmark::State& state) {
    pf::SetCurrentDirectoryA(execBenchGame().c_str());
    PelorinSystem system(execBenchScenario(), 800, 600);
    // Loaded once, outside the time. After SkipWithError the loop below runs zero times, so the
    // records are not touched when loading fails.
    if (!system.liteLoad(kExecBenchName, 0)) state.SkipWithError("the scenario did not load");
    PelorinSystem::CommandHandler table[PelorinSystem::kCommandSlots];
    // Every slot gets the same handler, so whichever slot a record's command id selects, the call
    // ends in cmdDummy through a member pointer.
    for (PelorinSystem::CommandHandler& slot : table) slot = &PelorinSystem::cmdDummy;
    LocalPosCorrector corrector;
    SelectItemManager managers[SelectItemManager::kRunManagers];
    CMD_DATA* records = system.getRecords();
    for (auto _ : state) {
        // Made once a pass, not once a record, so its cost is spread over 100,000 calls.
        LocalHolder holder(system, true);
        for (int i = 0; i < kExecBenchRecords; ++i) {
            CMD_DATA& record = records[i];
            // Set before the call, since the handler is given the record itself.
            record.position = i;
            (system.*table[record.commandId()])(record, holder, corrector, managers);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kExecBenchRecords);
}
BENCHMARK(BM_CommandTableLoop100k)->Unit(benchmark::kMillisecond);

// Initialised before main, so the pair is known by the time the benchmarks run. The two strings
// must match the names given to BENCHMARK exactly, and the first is the case measured against the
// second.
const bool execBenchPaired =
    bench::pairCases("100,000 records through the command table", "BM_LiteExec100k", "BM_CommandTableLoop100k");

}  // namespace
