// Particles over "view.main" (1280 x 720), paired in one run with plain
// loops doing the same work:
//
// - a tick of an evaporation effect (TmAsyncEvaporation) of 200 particles,
//   each an 8-bit 32 x 32 layer showing one of four frames, fading in,
//   staying, fading out and coming back at a random place, then composed;
//   against a plain loop that places, draws, fades and composes the same
//   layers on a fixed schedule;
// - a frame of a raster wave (TmAsyncRaster) over a 1280 x 720 full-colour
//   layer; against memcpy of the layer's bytes.
//
// The borrowed layers are made tiles again afterwards, as the other
// benchmarks of the view expect them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "effects/TmAsyncEvaporation.h"
#include "effects/TmAsyncRaster.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using ParticleScene = bench::BenchScenarioView;
constexpr int kParticles = 200;
constexpr int kParticleFrames = 4;
constexpr int kParticleSize = 32;
constexpr pf::DWORD kParticleTickMs = 20;
// The particles' times: fade-in, visible, fade-out, pause.
constexpr pf::DWORD kParticleFadeIn = 200;
constexpr pf::DWORD kParticleVisible = 400;
constexpr pf::DWORD kParticleFadeOut = 200;
constexpr pf::DWORD kParticlePause = 100;
constexpr pf::DWORD kParticleCycle = kParticleFadeIn + kParticleVisible + kParticleFadeOut + kParticlePause;
constexpr int kRasterLayer = ParticleScene::kLayerCount - 1;

// Four 32 x 32 frames side by side, saved where the effect loads them.
std::string particlePattern() {
    static const std::string name = [] {
        FCVSurface pattern(kParticleFrames * kParticleSize, kParticleSize, 0);
        for (int y = 0; y < kParticleSize; ++y) {
            for (int x = 0; x < kParticleFrames * kParticleSize; ++x) {
                *pattern.pixelAddress(x, y) = static_cast<pf::BYTE>((x * 7 + y * 13) & 0xFF);
            }
        }
        std::string windowsPath;
        pf::windowsPathFromHost("/tmp/vantrel-bench-particles.bmp", windowsPath);
        pattern.saveBmp(windowsPath.c_str());
        return windowsPath;
    }();
    return name;
}

// The area the particles appear in: the view less a particle at the right
// and bottom.
FCRect particleArea() { return FCRect(0, 0, ParticleScene::kWidth - kParticleSize, ParticleScene::kHeight - kParticleSize); }

void makeParticleLayers(ParticleScene& scene) {
    for (int n = 0; n < kParticles; ++n) {
        scene.view->createLayer(n, kParticleSize, kParticleSize, 0, 0, kParticleSize, kParticleSize, 0, 0,
                                kParticleSize, kParticleSize, 0, 0, -2, 0, -1, 0);
    }
}

void BM_EvaporationTick200(benchmark::State& state) {
    ParticleScene& scene = bench::benchScenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    makeParticleLayers(scene);
    TmAsyncEvaporation effect(kParticles, particlePattern().c_str(), kParticleFrames);
    const FCRect area = particleArea();
    for (int n = 0; n < kParticles; ++n) {
        effect.prepare(n, n, 16);
        // Staggered starts, so that every phase is busy at every tick.
        effect.prepare(n, static_cast<pf::DWORD>(n * 4), kParticleFadeIn, kParticleVisible, kParticleFadeOut,
                       kParticlePause, 100);
        effect.prepare(n, TmAsyncEvaporation::kAnimated, 0, "ABCD", 60);
        effect.setPos(n, &area, nullptr);
    }
    effect.enableExec();
    pf::DWORD now = 0;
    for (auto _ : state) {
        FCLock hold(scene.viewport->getViewportLock());
        effect.exec(scene.view.get(), now);
        scene.viewport->compose(false);
        now += kParticleTickMs;
        benchmark::ClobberMemory();
    }
    scene.makeTiles(0, kParticles);
}
BENCHMARK(BM_EvaporationTick200);

// The same layers on the same schedule without the effect: at each tick a
// layer is placed (a step of a plain generator) and drawn when its cycle
// starts, its level set through the fades, hidden in its pause; then the
// view is composed.
void BM_PlainParticleLoop200(benchmark::State& state) {
    ParticleScene& scene = bench::benchScenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    makeParticleLayers(scene);
    const FCVSurface pattern(particlePattern().c_str());
    const FCRect area = particleArea();
    std::uint32_t seed = 4357;
    const auto nextRandom = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    pf::DWORD now = 0;
    for (auto _ : state) {
        FCLock hold(scene.viewport->getViewportLock());
        for (int n = 0; n < kParticles; ++n) {
            const pf::DWORD start = static_cast<pf::DWORD>(n * 4);
            if (now < start) continue;
            const pf::DWORD t = (now - start) % kParticleCycle;
            if (t < kParticleTickMs) {
                FCRect dirty;
                scene.view->moveLayer(n, area.getLeft() + nextRandom(area.getWidth()),
                                      area.getTop() + nextRandom(area.getHeight()), &dirty);
                scene.viewport->invalidateRect(dirty);
                const int frame = static_cast<int>((now / 60) % kParticleFrames);
                pattern.blt(*scene.view->getLayerSurface(n), 0, 0, frame * kParticleSize, 0, kParticleSize,
                            kParticleSize, FCVSurface::kNoKey);
                scene.view->getLayerSurface(n)->setPaletteFromSurface(pattern, 0, 256);
                scene.view->showLayer(n, FCLayerViewport::kNoTransition, -1);
            }
            int level = 0;
            if (t < kParticleFadeIn) {
                level = static_cast<int>(t * 16 / kParticleFadeIn);
            } else if (t < kParticleFadeIn + kParticleVisible) {
                level = 16;
            } else if (t < kParticleFadeIn + kParticleVisible + kParticleFadeOut) {
                level = static_cast<int>(16 - (t - kParticleFadeIn - kParticleVisible) * 16 / kParticleFadeOut);
            } else if (t - kParticleFadeIn - kParticleVisible - kParticleFadeOut < kParticleTickMs) {
                scene.view->hideLayer(n, FCLayerViewport::kNoTransition);
            }
            scene.view->setLayerAlpha(n, level, FCLayerViewport::kNoTransition);
            scene.viewport->updateLayer(n, 255);
        }
        scene.viewport->compose(false);
        now += kParticleTickMs;
        benchmark::ClobberMemory();
    }
    scene.makeTiles(0, kParticles);
}
BENCHMARK(BM_PlainParticleLoop200);

void BM_RasterFrame1280x720(benchmark::State& state) {
    ParticleScene& scene = bench::benchScenarioView();
    if (scene.viewport == nullptr) {
        state.SkipWithError("no view.main");
        return;
    }
    constexpr int w = ParticleScene::kWidth;
    constexpr int h = ParticleScene::kHeight;
    scene.view->createLayer(kRasterLayer, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 16, -1, 0x80);
    UxLayerSurface* picture = scene.view->getLayerSurface(kRasterLayer);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            *static_cast<pf::DWORD*>(picture->pixelAddress(x, y)) = static_cast<pf::DWORD>(x * 2654435761u ^ y);
        }
    }
    // Band 8: 91 entries; a period of 91 ms moves the wave one entry a
    // millisecond, so that every frame draws.
    TmAsyncRaster raster(scene.view.get(), kRasterLayer, 91, 8, 12, false);
    raster.enableExec();
    pf::DWORD now = 0;
    for (auto _ : state) {
        FCLock hold(scene.viewport->getViewportLock());
        raster.exec(scene.view.get(), now++);
        benchmark::ClobberMemory();
    }
    scene.viewport->clearDirtyRects();
    scene.makeTiles(kRasterLayer, 1);
}
BENCHMARK(BM_RasterFrame1280x720);

void BM_MemcpyLayer1280x720(benchmark::State& state) {
    std::vector<pf::DWORD> from(static_cast<std::size_t>(ParticleScene::kWidth) * ParticleScene::kHeight, 0x123456);
    std::vector<pf::DWORD> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyLayer1280x720);

BENCH_RATIO("evaporation tick of 200 particles vs the plain loop", BM_EvaporationTick200, BM_PlainParticleLoop200);
BENCH_RATIO("raster frame of a 1280x720 layer vs memcpy of its bytes", BM_RasterFrame1280x720,
            BM_MemcpyLayer1280x720);

}  // namespace
