// The adventure system's draw of a 1280 x 720 picture through a chain of
// two difference pictures, with a region of it and the left-to-right
// mirror, kind 1 and time 0, on "view.main" with the effect scheduler
// running: the loads, the chain, the region copy and the transition's
// frame. Paired in the same run with loading the same three GYU files
// alone, and with memcpy of the frame (BM_FrameMemcpy of SurfaceBench.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "host/FCScenario.h"
#include "platform/files/PathMap.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

constexpr int kAdvDrawWidth = 1280;
constexpr int kAdvDrawHeight = 720;
// The base picture and its two difference pictures.
constexpr int kAdvDrawBase = 256;
constexpr int kAdvDrawFirst = 300;
constexpr int kAdvDrawSecond = 301;
// The system registers the scheduler's questions read (flags in 23).
constexpr int kAdvDrawSystemRegisters = 100;

class DrawBenchSystem : public UxAdvSystem {
public:
    explicit DrawBenchSystem(FCScenario& scenario) : UxAdvSystem(scenario, kAdvDrawWidth, kAdvDrawHeight) {}
    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS&) override {}
};

// The pictures under a temporary folder, which becomes the current one (as
// a path of drive C:, the host's root).
struct AdvDrawFiles {
    AdvDrawFiles() {
        char pattern[] = "/tmp/advdraw-bench-XXXXXX";
        folder = mkdtemp(pattern);
        write(kAdvDrawBase, kAdvDrawWidth, kAdvDrawHeight, 7, nullptr);
        write(kAdvDrawFirst, 400, 300, 11, "256,100,80");
        write(kAdvDrawSecond, 200, 150, 13, "300,500,300");
        pf::SetCurrentDirectoryA(("C:" + folder).c_str());
    }
    ~AdvDrawFiles() { std::filesystem::remove_all(folder); }

    static std::string name(int id) {
        char text[40];
        std::snprintf(text, sizeof text, "res\\g\\ev\\%02d\\%04d.gyu", id / 100, id);
        return text;
    }
    void write(int id, int width, int height, unsigned seed, const char* base) const {
        FCVSurface24 picture(width, height);
        auto* pixels = reinterpret_cast<pf::DWORD*>(picture.getBits());
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i)
            pixels[i] = static_cast<pf::DWORD>((i / 7 + seed) * 2654435761u) & 0x7F7F7F;
        char folderName[32];
        std::snprintf(folderName, sizeof folderName, "/res/g/ev/%02d", id / 100);
        std::filesystem::create_directories(folder + folderName);
        GyuTextDescriptor record;
        if (base != nullptr) {
            record.type = 2;
            record.first = 2;
            record.source = base;
            record.length = static_cast<int>(std::strlen(base)) + 1;
        }
        UxGyuImage::saveSurface(&picture, nullptr, ("C:" + folder + "\\" + name(id)).c_str(), 0, 0,
                                base != nullptr ? &record : nullptr);
    }

    std::string folder;
};

AdvDrawFiles& advDrawFiles() {
    static AdvDrawFiles files;
    bench::enterFolder(files.folder);
    return files;
}

void BM_AdvDrawChainRegion(benchmark::State& state) {
    bench::BenchScenarioView& view = bench::benchScenarioView();
    advDrawFiles();
    if (view.scenario->getSysReg().getCount() < kAdvDrawSystemRegisters)
        view.scenario->getSysReg().create(kAdvDrawSystemRegisters);
    DrawBenchSystem system(*view.scenario);
    system.asyncSubsystem().create("view.main", &system);
    system.asyncSubsystem().start(1);
    const FCRect region(0, 0, kAdvDrawWidth, kAdvDrawHeight);
    for (auto _ : state) system.draw(kAdvDrawSecond, 1, 0, 0, 0, 0, 0, &region, -1, -1, 0x2, 0, 0);
    system.asyncSubsystem().stop();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kAdvDrawWidth * kAdvDrawHeight * 4);
}
BENCHMARK(BM_AdvDrawChainRegion)->Unit(benchmark::kMillisecond);

void BM_AdvDrawLoadsAlone(benchmark::State& state) {
    advDrawFiles();
    for (auto _ : state) {
        for (const int id : {kAdvDrawBase, kAdvDrawFirst, kAdvDrawSecond}) {
            FCVSurface24 picture;
            picture.load(AdvDrawFiles::name(id).c_str(), 0, 0);
            benchmark::DoNotOptimize(picture.getBits());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kAdvDrawWidth * kAdvDrawHeight * 4);
}
BENCHMARK(BM_AdvDrawLoadsAlone)->Unit(benchmark::kMillisecond);

BENCH_RATIO("adventure draw through a two-link chain vs loading its GYU files", BM_AdvDrawChainRegion,
            BM_AdvDrawLoadsAlone);
BENCH_RATIO("adventure draw through a two-link chain vs memcpy of a 1280x720 frame", BM_AdvDrawChainRegion,
            BM_FrameMemcpy);

}  // namespace
