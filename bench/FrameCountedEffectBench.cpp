// The frame-counted effects on "view.main" of a scenario object, 1280 x 720:
// one tick of a fade over 224 layers (80 x 51 tiles; every layer's level
// set and its rectangle marked dirty), next to a plain loop setting the
// same layers' levels the same way; and one step of a picture quake over a
// 1280 x 720 background, next to memcpy of the frame. All in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "effects/AsyncFade.h"
#include "effects/AsyncQuake.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Scene = bench::BenchScenarioView;
constexpr int kViewWidth = Scene::kWidth;
constexpr int kViewHeight = Scene::kHeight;
constexpr int kLayerCount = Scene::kLayerCount;
// A fade of this many steps changes every layer's level on each tick.
constexpr int kFadeSteps = 16;

Scene& scenarioView() { return bench::benchScenarioView(); }

// A fade of every layer from its level now (0 or 16) to the other end.
std::unique_ptr<AsyncFade> fadeAllLayers(scobjLayerViewport* view, int to) {
    auto fade = std::make_unique<AsyncFade>(view, 0, to, kFadeSteps, 1);
    for (int n = 1; n < kLayerCount; ++n) fade->addLayer(view, n, to);
    fade->enableExec();
    return fade;
}

void BM_AsyncFadeTick224(benchmark::State& state) {
    Scene& scene = scenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    int to = 16;
    std::unique_ptr<AsyncFade> fade;
    int ticks = kFadeSteps;
    for (auto _ : state) {
        if (ticks == kFadeSteps) {
            state.PauseTiming();
            fade = fadeAllLayers(scene.view.get(), to);
            to = 16 - to;
            ticks = 0;
            state.ResumeTiming();
        }
        FCLock hold(scene.viewport->getViewportLock());
        fade->exec(scene.view.get(), 0);
        ++ticks;
        scene.viewport->clearDirtyRects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AsyncFadeTick224);

void BM_PlainLevelLoop224(benchmark::State& state) {
    Scene& scene = scenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        step = step % kFadeSteps + 1;
        FCLock hold(scene.viewport->getViewportLock());
        for (int n = 0; n < kLayerCount; ++n) {
            scene.view->setLayerAlpha(n, step, 255);
            scene.viewport->updateLayer(n, 255);
        }
        scene.viewport->clearDirtyRects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLevelLoop224);

// A picture a little larger than the view, saved where the quake loads it.
std::string quakePicture() {
    static const std::string name = [] {
        FCVSurface24 picture(kViewWidth + 40, kViewHeight + 40);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                *picture.pixelAddress(x, y) = static_cast<pf::DWORD>(x * 2654435761u ^ y * 40503u) & 0xFFFFFF;
        std::string windowsPath;
        const std::string host = "/tmp/vantrel-bench-quake.bmp";
        pf::windowsPathFromHost(host, windowsPath);
        picture.saveBmp(windowsPath.c_str());
        return windowsPath;
    }();
    return name;
}

void BM_PictureQuakeStep1280x720(benchmark::State& state) {
    Scene& scene = scenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    FCRect window(20, 20, 20 + kViewWidth, 20 + kViewHeight);
    AsyncQuake quake(scene.view.get(), quakePicture().c_str(), 0, window, 6, 4, -1, 1);
    quake.enableExec();
    for (auto _ : state) {
        FCLock hold(scene.viewport->getViewportLock());
        quake.exec(scene.view.get(), 0);
        scene.viewport->clearDirtyRects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PictureQuakeStep1280x720);

void BM_MemcpyFrame1280x720Quake(benchmark::State& state) {
    std::vector<pf::DWORD> from(static_cast<std::size_t>(kViewWidth) * kViewHeight, 0x123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame1280x720Quake);

BENCH_RATIO("one tick of a fade over 224 layers vs the plain level loop", BM_AsyncFadeTick224, BM_PlainLevelLoop224);
BENCH_RATIO("one picture-quake step of a 1280x720 background vs memcpy of the frame", BM_PictureQuakeStep1280x720,
            BM_MemcpyFrame1280x720Quake);

}  // namespace
