// One step of the picture-drawing transitions on a 1280 x 720 base
// picture, the work TmAsyncDraw does in a tick: the cross-fade restores the
// old picture from its snapshot and blends the new one over it at a level;
// the rule mask draws the pixels whose mask byte is at most the threshold.
// Each is paired in the same run with memcpy of the frame
// (BM_FrameMemcpy) and with pixman's OVER of x8r8g8b8 through a solid mask
// (BM_PixmanLevelBlend), both of SurfaceBench.cpp; the frames per second
// are reported as a rate.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "PairedRatios.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

constexpr int kDrawWidth = 1280;
constexpr int kDrawHeight = 720;
constexpr std::size_t kDrawPixels = static_cast<std::size_t>(kDrawWidth) * kDrawHeight;

struct DrawPictures {
    DrawPictures()
        : oldPicture(kDrawWidth, kDrawHeight), newPicture(kDrawWidth, kDrawHeight), base(kDrawWidth, kDrawHeight),
          mask(kDrawWidth, kDrawHeight, 0) {
        auto* o = reinterpret_cast<pf::DWORD*>(oldPicture.getBits());
        auto* n = reinterpret_cast<pf::DWORD*>(newPicture.getBits());
        for (std::size_t i = 0; i < kDrawPixels; ++i) {
            o[i] = static_cast<pf::DWORD>(i * 40503u) & 0xFFFFFF;
            n[i] = static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF;
        }
        // Soft diagonal bands, as a wipe's rule picture has.
        for (int y = 0; y < kDrawHeight; ++y) {
            for (int x = 0; x < kDrawWidth; ++x) *mask.pixelAddress(x, y) = static_cast<pf::BYTE>((x + y) / 8);
        }
        oldPicture.copyTo(base, 0, 0, 0, 0, kDrawWidth, kDrawHeight);
    }
    FCVSurface24 oldPicture;
    FCVSurface24 newPicture;
    FCVSurface24 base;
    FCVSurface mask;
};

template <class Step>
void drawSteps(benchmark::State& state, Step step) {
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kDrawPixels) * 4);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawCrossFadeStep(benchmark::State& state) {
    DrawPictures p;
    drawSteps(state, [&] {
        p.oldPicture.copyTo(p.base, 0, 0, 0, 0, kDrawWidth, kDrawHeight);
        p.newPicture.blend(p.base, 0, 0, 0, 0, kDrawWidth, kDrawHeight, 8);
    });
}

void BM_DrawRuleMaskStep(benchmark::State& state) {
    DrawPictures p;
    drawSteps(state, [&] { p.newPicture.thresholdBlt(p.base, 0, 0, 0, 0, kDrawWidth, kDrawHeight, p.mask, 0, 0, 128); });
}

}  // namespace

BENCHMARK(BM_DrawCrossFadeStep);
BENCHMARK(BM_DrawRuleMaskStep);

BENCH_RATIO("picture draw: cross-fade step vs memcpy", BM_DrawCrossFadeStep, BM_FrameMemcpy);
BENCH_RATIO("picture draw: cross-fade step vs pixman OVER x8r8g8b8 + solid mask", BM_DrawCrossFadeStep,
            BM_PixmanLevelBlend);
BENCH_RATIO("picture draw: rule-mask step vs memcpy", BM_DrawRuleMaskStep, BM_FrameMemcpy);
BENCH_RATIO("picture draw: rule-mask step vs pixman OVER x8r8g8b8 + solid mask", BM_DrawRuleMaskStep,
            BM_PixmanLevelBlend);
