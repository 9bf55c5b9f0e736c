// The adventure system's composite update: a 400 x 300 composite over a
// 1280 x 720 work surface whose clip shows half of it in each direction
// (clip scale 2), copied into the work surface and resampled onto the
// base picture of "view.main" (800 x 600 of it), marked dirty. Paired in
// the same run with FCVSurface24::resample of the same rectangles alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "host/FCScenario.h"
#include "platform/files/PathMap.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kCompositeBenchWidth = 1280;
constexpr int kCompositeBenchHeight = 720;
constexpr int kCompositeBenchSystemRegisters = 100;
// The clip (half the client each way) and the composite inside it, and
// where the composite lands in the window.
const FCRect kCompositeBenchClip(0, 0, 640, 360);
const FCRect kCompositeBenchPlace(100, 30, 500, 330);
const FCRect kCompositeBenchMapped(200, 60, 1000, 660);

class CompositeBenchSystem : public UxAdvSystem {
public:
    explicit CompositeBenchSystem(FCScenario& scenario)
        : UxAdvSystem(scenario, kCompositeBenchWidth, kCompositeBenchHeight) {}
    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS&) override {}
};

// The start-up writes its system data and settings into the current
// folder and its user-data folder: a temporary one (as a path of drive C:,
// the host's root).
struct CompositeBenchFolder {
    CompositeBenchFolder() {
        char pattern[] = "/tmp/advcomposite-bench-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::create_directories(folder + "/user");
        pf::SetCurrentDirectoryA(("C:" + folder).c_str());
    }
    ~CompositeBenchFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
};

void compositeBenchFill(FCVSurface24& s, unsigned seed) {
    auto* pixels = reinterpret_cast<pf::DWORD*>(s.getBits());
    const std::size_t count = static_cast<std::size_t>(s.getWidth()) * static_cast<std::size_t>(s.getHeight());
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<pf::DWORD>((i / 5 + seed) * 2654435761u) & 0xFFFFFF;
}

void BM_AdvCompositeUpdate(benchmark::State& state) {
    bench::BenchScenarioView& view = bench::benchScenarioView();
    static CompositeBenchFolder folder;
    bench::enterFolder(folder.folder);
    if (view.scenario->getSysReg().getCount() < kCompositeBenchSystemRegisters)
        view.scenario->getSysReg().create(kCompositeBenchSystemRegisters);
    CompositeBenchSystem system(*view.scenario);
    system.initScenario(0, 0, 0);
    system.createWork24(kCompositeBenchWidth, kCompositeBenchHeight);
    compositeBenchFill(system.workSurface(), 3);
    system.setClipRect(kCompositeBenchClip);
    system.createCompositeSurface(nullptr, kCompositeBenchPlace.getLeft(), kCompositeBenchPlace.getTop(),
                                  kCompositeBenchPlace.getWidth(), kCompositeBenchPlace.getHeight(), 0);
    compositeBenchFill(*system.getCompositeWork(), 5);
    for (auto _ : state) {
        system.updateCompositeSurface(true);
        view.viewport->clearDirtyRects();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCompositeBenchMapped.getWidth() *
                            kCompositeBenchMapped.getHeight());
}
BENCHMARK(BM_AdvCompositeUpdate)->Unit(benchmark::kMillisecond);

void BM_AdvCompositeResampleAlone(benchmark::State& state) {
    FCVSurface24 work(kCompositeBenchWidth, kCompositeBenchHeight);
    FCVSurface24 back(kCompositeBenchWidth, kCompositeBenchHeight);
    compositeBenchFill(work, 3);
    for (auto _ : state) {
        work.resample(back, kCompositeBenchMapped, kCompositeBenchPlace);
        benchmark::DoNotOptimize(back.getBits());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCompositeBenchMapped.getWidth() *
                            kCompositeBenchMapped.getHeight());
}
BENCHMARK(BM_AdvCompositeResampleAlone)->Unit(benchmark::kMillisecond);

BENCH_RATIO("composite update of 400x300 at clip scale 2 vs FCVSurface24::resample of the same rectangles",
            BM_AdvCompositeUpdate, BM_AdvCompositeResampleAlone);

}  // namespace
