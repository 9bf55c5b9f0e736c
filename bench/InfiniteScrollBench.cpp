// The endless scroll on "view.main" of a scenario object, 1280 x 720: one
// update of a 512 x 512 tile scrolling over the whole background surface
// (six repeats drawn and the background marked dirty), as updates per
// second, next to memcpy of a 1280 x 720 frame. Both in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "effects/TmAsyncInfiniteScroll.h"
#include "foundation/FCLock.h"
#include "platform/files/PathMap.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Scene = bench::BenchScenarioView;
constexpr int kTileSide = 512;
// Each update a clock step this long moves the tile by (7, 3) pixels.
constexpr pf::DWORD kScrollStep = 10;

// A 512 x 512 picture saved where the scroll loads it.
std::string scrollTile() {
    static const std::string name = [] {
        FCVSurface24 picture(kTileSide, kTileSide);
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                *picture.pixelAddress(x, y) = static_cast<pf::DWORD>(x * 2246822519u ^ y * 3266489917u) & 0xFFFFFF;
        std::string windowsPath;
        pf::windowsPathFromHost("/tmp/vantrel-bench-rain.bmp", windowsPath);
        picture.saveBmp(windowsPath.c_str());
        return windowsPath;
    }();
    return name;
}

void BM_InfiniteScrollUpdate1280x720(benchmark::State& state) {
    Scene& scene = bench::benchScenarioView();
    if (scene.viewport == nullptr || scene.viewport->getBasePicture() == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    TmAsyncInfiniteScroll scroll(scene.view.get(), TmAsyncInfiniteScroll::kBackground, 7, 3, kScrollStep,
                                 scrollTile().c_str(), 0, 0, 0);
    scroll.prepareMinBlockTime(0);
    scroll.enableExec();
    pf::DWORD now = 1000;
    for (auto _ : state) {
        FCLock hold(scene.viewport->getViewportLock());
        scroll.exec(scene.view.get(), now);
        now += kScrollStep;
        scene.viewport->clearDirtyRects();
        benchmark::ClobberMemory();
    }
    state.counters["updates"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InfiniteScrollUpdate1280x720);

void BM_MemcpyFrame1280x720Scroll(benchmark::State& state) {
    std::vector<pf::DWORD> from(static_cast<std::size_t>(Scene::kWidth) * Scene::kHeight, 0x654321), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    }
    state.counters["updates"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyFrame1280x720Scroll);

BENCH_RATIO("one endless-scroll update of a 1280x720 background from a 512x512 tile vs memcpy of the frame",
            BM_InfiniteScrollUpdate1280x720, BM_MemcpyFrame1280x720Scroll);

}  // namespace
