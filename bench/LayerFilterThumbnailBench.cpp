// The adventure system's layer filter on a 1280 x 720 full-colour layer of
// "view.main", as the layer-filter effect runs it every frame (invert,
// tint, the 9 x 9 box blur, the 6 x 6 mosaic), and one 160 x 120 save
// thumbnail of the view (snapshot, resampling, GYU file written), each
// paired in the same run with memcpy of the frame (BM_FrameMemcpy of
// SurfaceBench.cpp).
//
// The system adopts the shared "view.main" and is kept to the end of the
// program (its handle would release the view); it borrows layer 200 and
// puts its tile back. Its files go to a temporary folder, the current one
// while a benchmark of this file runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/UxFilterParams.h"
#include "host/FCScenario.h"
#include "platform/files/PathMap.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kLayerFilterLayer = 200;
constexpr int kLayerFilterSystemRegisters = 100;
constexpr int kThumbnailLayerLimit = 186;
constexpr pf::ULONG kThumbnailSnapFlags = 0x509;

class FilterBenchSystem : public UxAdvSystem {
public:
    explicit FilterBenchSystem(FCScenario& scenario)
        : UxAdvSystem(scenario, bench::BenchScenarioView::kWidth, bench::BenchScenarioView::kHeight) {}
    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS&) override {}
};

// The current folder moved to the benchmarks' temporary folder for a scope.
class FilterBenchFolder {
public:
    FilterBenchFolder() {
        pf::GetCurrentDirectoryA(sizeof previous_, previous_);
        if (!folder().empty()) pf::SetCurrentDirectoryA(("C:" + folder()).c_str());
    }
    ~FilterBenchFolder() { pf::SetCurrentDirectoryA(previous_); }
    // Made on first use, removed at the program's end.
    static const std::string& folder() {
        struct Made {
            Made() {
                char pattern[] = "/tmp/layerfilter-bench-XXXXXX";
                if (const char* name = mkdtemp(pattern)) path = name;
            }
            ~Made() {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove_all(path, ignored);
            }
            std::string path;
        };
        static const Made made;
        return made.path;
    }

private:
    char previous_[1024] = {};
};

// The system over the shared view, started once, with the thumbnail
// settings of a 160 x 120 layout.
FilterBenchSystem* filterBenchSystem() {
    static FilterBenchSystem* made = [] {
        bench::BenchScenarioView& view = bench::benchScenarioView();
        if (view.scenario->getSysReg().getCount() < kLayerFilterSystemRegisters)
            view.scenario->getSysReg().create(kLayerFilterSystemRegisters);
        FilterBenchFolder here;
        std::filesystem::create_directories(FilterBenchFolder::folder() + "/res/c");
        std::ofstream(FilterBenchFolder::folder() + "/res/c/save.layout.zpw") << "tn.create=1,160,120\n";
        auto* system = new FilterBenchSystem(*view.scenario);
        system->initScenario(0, 0, 0);
        system->setThumbnailWork("res\\c\\save.layout.zpw");
        return system;
    }();
    return made;
}

void runLayerFilter(benchmark::State& state, UxFilterParams filter) {
    bench::BenchScenarioView& view = bench::benchScenarioView();
    FilterBenchSystem* system = filterBenchSystem();
    if (view.viewport == nullptr) {
        state.SkipWithError("no view");
        return;
    }
    const int w = bench::BenchScenarioView::kWidth;
    const int h = bench::BenchScenarioView::kHeight;
    view.viewport->createLayer(kLayerFilterLayer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 0, -1, 0x80);
    FCVSurface24* picture = view.viewport->getLayer(kLayerFilterLayer)->getSurface().surface24();
    auto* p = reinterpret_cast<pf::DWORD*>(picture->getBits());
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
        p[i] = static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF;
    filter.layer = kLayerFilterLayer;
    FCRect area;
    for (auto _ : state) {
        system->layerFilter(&filter, &area);
        benchmark::DoNotOptimize(picture->getBits());
    }
    view.makeTiles(kLayerFilterLayer, 1);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}

void BM_LayerFilterInvert(benchmark::State& state) { runLayerFilter(state, {0, UxFilterParams::kInvert}); }
void BM_LayerFilterTint(benchmark::State& state) { runLayerFilter(state, {0, UxFilterParams::kTint, 0x00C08040}); }
void BM_LayerFilterBlur9(benchmark::State& state) { runLayerFilter(state, {0, UxFilterParams::kBoxBlur, 9}); }
void BM_LayerFilterMosaic6(benchmark::State& state) { runLayerFilter(state, {0, UxFilterParams::kMosaic, 6, 6}); }

void BM_SaveThumbnail160(benchmark::State& state) {
    FilterBenchSystem* system = filterBenchSystem();
    FilterBenchFolder here;
    if (FilterBenchFolder::folder().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        const bool written =
            system->createSaveThumbnail(1, 0, kThumbnailLayerLimit, kThumbnailSnapFlags, 0, nullptr);
        if (!written) {
            state.SkipWithError("no thumbnail written");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_LayerFilterInvert);
BENCHMARK(BM_LayerFilterTint);
BENCHMARK(BM_LayerFilterBlur9);
BENCHMARK(BM_LayerFilterMosaic6);
BENCHMARK(BM_SaveThumbnail160)->Unit(benchmark::kMillisecond);
BENCH_RATIO("layer filter invert 1280x720 vs memcpy", BM_LayerFilterInvert, BM_FrameMemcpy);
BENCH_RATIO("layer filter tint 1280x720 vs memcpy", BM_LayerFilterTint, BM_FrameMemcpy);
BENCH_RATIO("layer filter box blur 9 1280x720 vs memcpy", BM_LayerFilterBlur9, BM_FrameMemcpy);
BENCH_RATIO("layer filter mosaic 6x6 1280x720 vs memcpy", BM_LayerFilterMosaic6, BM_FrameMemcpy);
BENCH_RATIO("save thumbnail 160x120 (snapshot, resample, GYU file) vs memcpy of the frame", BM_SaveThumbnail160,
            BM_FrameMemcpy);
