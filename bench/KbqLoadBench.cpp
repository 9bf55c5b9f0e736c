// Loading a scenario of about 5 MB (a version 3 "$" file, its body's head
// deciphered with the engine's key) into the system object's records,
// paired in the same run with reading the same file's bytes with FCFile.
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

constexpr int kKbqBenchRecords = 80000;
constexpr char kKbqBenchName[] = "kbq\\$bench.kbq";

// The game folder with the scenario, made once: its Windows path.
const std::string& kbqBenchGame() {
    static const std::string game = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vantrel-kbq-bench";
        std::filesystem::create_directories(folder / "kbq");
        std::vector<unsigned char> bytes;
        appendU32(bytes, KbqHeader::kMagic);
        appendU32(bytes, KbqHeader::kVersion);
        appendU32(bytes, KbqHeader::kHeaderWord);
        appendU32(bytes, kKbqBenchRecords);
        appendU32(bytes, 0);
        bytes.resize(bytes.size() + KbqHeader::kListSize, 0);
        const std::string line = "\x81\x75\x83\x65\x83\x58\x83\x67\x81\x76 message text of a scenario line";
        for (int i = 0; i < kKbqBenchRecords; ++i) {
            appendU32(bytes, CMD_DATA::makeCode(28, 4, 2, 0));
            for (int v = 0; v < 4; ++v) appendU32(bytes, static_cast<std::uint32_t>(i * 4 + v));
            bytes.insert(bytes.end(), line.begin(), line.end());
            bytes.push_back(0);
            bytes.insert(bytes.end(), {'v', 'o', 'i', 'c', 'e', 0});
        }
        KbqKeys::applyBodyCipher(bytes.data(), static_cast<pf::DWORD>(bytes.size()), KbqHeader::kVersion,
                                 KbqKeys::kEngineScenarioKey);
        std::ofstream(folder / "kbq" / "$bench.kbq", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::string windows;
        if (!pf::windowsPathFromHost(folder.string(), windows)) std::abort();
        return windows;
    }();
    return game;
}

FCScenario& kbqBenchScenario() {
    FCScenario& scenario = *bench::benchScenarioView().scenario;
    if (scenario.getStrReg().getCount() < 8) scenario.getStrReg().create(8);
    return scenario;
}

void BM_KbqLoad5MB(benchmark::State& state) {
    const std::string& game = kbqBenchGame();
    pf::SetCurrentDirectoryA(game.c_str());
    PelorinSystem system(kbqBenchScenario(), 800, 600);
    for (auto _ : state) {
        if (!system.liteLoad(kKbqBenchName, 0)) state.SkipWithError("the scenario did not load");
        benchmark::DoNotOptimize(system.getRecords());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(
                                                      std::filesystem::temp_directory_path() / "vantrel-kbq-bench" /
                                                      "kbq" / "$bench.kbq")));
}
BENCHMARK(BM_KbqLoad5MB)->Unit(benchmark::kMillisecond);

void BM_KbqFileRead5MB(benchmark::State& state) {
    const std::string path = kbqBenchGame() + "\\" + kKbqBenchName;
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        FCFile file;
        file.openRead(path.c_str());
        buffer.resize(file.getSize());
        benchmark::DoNotOptimize(file.read(buffer.data(), static_cast<pf::DWORD>(buffer.size())));
    }
}
BENCHMARK(BM_KbqFileRead5MB)->Unit(benchmark::kMillisecond);

const bool kbqBenchPaired = bench::pairCases("KBQ scenario of 5 MB loaded", "BM_KbqLoad5MB", "BM_KbqFileRead5MB");

}  // namespace
