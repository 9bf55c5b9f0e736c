// Loading a scenario (a version 3 "$" file, its body's head deciphered
// with the engine's key) into the system object's records, paired in the
// same run with reading the same file's bytes with FCFile: one of 80,000
// records (about 5 MB) and one of 120,000, past the size at which the
// record array no longer fits the C library's largest heap block (the
// record is 344 bytes), and the larger load paired with the smaller, which
// a load linear in its records keeps at 1.5. Each load reports its time
// per record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"
#include "host/FCScenario.h"
#include "platform/files/PathMap.h"
#include "system/CMD_DATA.h"
#include "system/KbqHeader.h"
#include "system/KbqKeys.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kKbqBenchSmall = 80000;
constexpr int kKbqBenchLarge = 120000;
constexpr char kKbqBenchFolder[] = "vantrel-kbq-bench";

// The scenario's name in the game folder: "kbq\$bench<records>.kbq".
std::string kbqBenchName(int records) { return "kbq\\$bench" + std::to_string(records) + ".kbq"; }

std::filesystem::path kbqBenchFile(int records) {
    return std::filesystem::temp_directory_path() / kKbqBenchFolder / "kbq" /
           ("$bench" + std::to_string(records) + ".kbq");
}

// A scenario of the given records, each a message with its text and a
// voice name.
void writeKbqBenchFile(int records) {
    const std::filesystem::path file = kbqBenchFile(records);
    std::filesystem::create_directories(file.parent_path());
    std::vector<unsigned char> bytes;
    appendU32(bytes, KbqHeader::kMagic);
    appendU32(bytes, KbqHeader::kVersion);
    appendU32(bytes, KbqHeader::kHeaderWord);
    appendU32(bytes, static_cast<std::uint32_t>(records));
    appendU32(bytes, 0);
    bytes.resize(bytes.size() + KbqHeader::kListSize, 0);
    const std::string line = "\x81\x75\x83\x65\x83\x58\x83\x67\x81\x76 message text of a scenario line";
    for (int i = 0; i < records; ++i) {
        appendU32(bytes, CMD_DATA::makeCode(28, 4, 2, 0));
        for (int v = 0; v < 4; ++v) appendU32(bytes, static_cast<std::uint32_t>(i * 4 + v));
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), {'v', 'o', 'i', 'c', 'e', 0});
    }
    KbqKeys::applyBodyCipher(bytes.data(), static_cast<pf::DWORD>(bytes.size()), KbqHeader::kVersion,
                             KbqKeys::kEngineScenarioKey);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The game folder with both scenarios, made once: its Windows path.
const std::string& kbqBenchGame() {
    static const std::string game = [] {
        writeKbqBenchFile(kKbqBenchSmall);
        writeKbqBenchFile(kKbqBenchLarge);
        std::string windows;
        if (!pf::windowsPathFromHost((std::filesystem::temp_directory_path() / kKbqBenchFolder).string(), windows))
            std::abort();
        return windows;
    }();
    return game;
}

FCScenario& kbqBenchScenario() {
    FCScenario& scenario = *bench::benchScenarioView().scenario;
    if (scenario.getStrReg().getCount() < 8) scenario.getStrReg().create(8);
    return scenario;
}

// The same system object loading the scenario again and again, as a game
// loads its scenarios one after another.
void kbqLoad(benchmark::State& state, int records) {
    const std::string& game = kbqBenchGame();
    pf::SetCurrentDirectoryA(game.c_str());
    PelorinSystem system(kbqBenchScenario(), 800, 600);
    const std::string name = kbqBenchName(records);
    for (auto _ : state) {
        if (!system.liteLoad(name.c_str(), 0) || system.getRecordCount() != records)
            state.SkipWithError("the scenario did not load");
        benchmark::DoNotOptimize(system.getRecords());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(kbqBenchFile(records))));
    state.counters["per_record"] =
        benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void kbqFileRead(benchmark::State& state, int records) {
    const std::string path = kbqBenchGame() + "\\" + kbqBenchName(records);
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        FCFile file;
        file.openRead(path.c_str());
        buffer.resize(file.getSize());
        benchmark::DoNotOptimize(file.read(buffer.data(), static_cast<pf::DWORD>(buffer.size())));
    }
}

void BM_KbqLoad80k(benchmark::State& state) { kbqLoad(state, kKbqBenchSmall); }
BENCHMARK(BM_KbqLoad80k)->Unit(benchmark::kMillisecond);

void BM_KbqFileRead80k(benchmark::State& state) { kbqFileRead(state, kKbqBenchSmall); }
BENCHMARK(BM_KbqFileRead80k)->Unit(benchmark::kMillisecond);

void BM_KbqLoad120k(benchmark::State& state) { kbqLoad(state, kKbqBenchLarge); }
BENCHMARK(BM_KbqLoad120k)->Unit(benchmark::kMillisecond);

void BM_KbqFileRead120k(benchmark::State& state) { kbqFileRead(state, kKbqBenchLarge); }
BENCHMARK(BM_KbqFileRead120k)->Unit(benchmark::kMillisecond);

BENCH_RATIO("KBQ scenario of 80,000 records (5 MB) loaded vs its bytes read", BM_KbqLoad80k, BM_KbqFileRead80k);
BENCH_RATIO("KBQ scenario of 120,000 records (7.5 MB) loaded vs its bytes read", BM_KbqLoad120k, BM_KbqFileRead120k);
BENCH_RATIO("KBQ scenario of 120,000 records loaded vs one of 80,000 (linear: 1.50)", BM_KbqLoad120k, BM_KbqLoad80k);

}  // namespace
