// The adventure system's filter lists on a 1280 x 720 full-colour frame, as
// the layer-filter effect runs them every frame: invert, tint, the 9 x 9
// box blur and the 6 x 6 mosaic, each next to a memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/UxFilterParams.h"
#include "bench/PairedRatios.h"
#include "surface/FCVSurface24.h"

namespace {

constexpr int kFilterFrameW = 1280;
constexpr int kFilterFrameH = 720;
constexpr std::size_t kFilterFramePixels = static_cast<std::size_t>(kFilterFrameW) * kFilterFrameH;

// The frame is filled once before the loop and then filtered in place, so each pass takes the
// previous pass's output as its input. The list holds a single filter, a heap copy of the caller's
// argument, and neither the fill nor building the list is timed.
void runFilter(benchmark::State& state, const UxFilterParams& filter) {
    FCVSurface24 frame(kFilterFrameW, kFilterFrameH);
    auto* p = reinterpret_cast<pf::DWORD*>(frame.getBits());
    // The low 24 bits of a multiplicative hash vary the colour from pixel to pixel and leave the
    // top byte zero: pixel 0 is 0, pixel 1 is 0x9E3779B1 masked to 0x3779B1.
    for (std::size_t i = 0; i < kFilterFramePixels; ++i) p[i] = static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF;
    FCXList<UxFilterParams> list;
    list.append(new UxFilterParams(filter), 1);
    for (auto _ : state) {
        UxAdvSystem::surfaceFilter(list, &frame);
        benchmark::DoNotOptimize(frame.getBits());
    }
}

void FilterInvert(benchmark::State& state) { runFilter(state, {-1, UxFilterParams::kInvert}); }
void FilterTint(benchmark::State& state) { runFilter(state, {-1, UxFilterParams::kTint, 0x00C08040}); }
void FilterBlur9(benchmark::State& state) { runFilter(state, {-1, UxFilterParams::kBoxBlur, 9}); }
void FilterMosaic6(benchmark::State& state) { runFilter(state, {-1, UxFilterParams::kMosaic, 6, 6}); }

void FilterFrameMemcpy(benchmark::State& state) {
    std::vector<pf::DWORD> from(kFilterFramePixels, 0x123456);
    std::vector<pf::DWORD> to(kFilterFramePixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFilterFramePixels * sizeof(pf::DWORD));
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop a memcpy whose
        // result nothing here uses.
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(FilterInvert);
BENCHMARK(FilterTint);
BENCHMARK(FilterBlur9);
BENCHMARK(FilterMosaic6);
BENCHMARK(FilterFrameMemcpy);
// One iteration is one frame of 921600 pixels on both sides, so the times per iteration compare
// directly.
BENCH_RATIO("filter invert 1280x720 vs memcpy", FilterInvert, FilterFrameMemcpy);
BENCH_RATIO("filter tint 1280x720 vs memcpy", FilterTint, FilterFrameMemcpy);
BENCH_RATIO("filter box blur 9 1280x720 vs memcpy", FilterBlur9, FilterFrameMemcpy);
BENCH_RATIO("filter mosaic 6x6 1280x720 vs memcpy", FilterMosaic6, FilterFrameMemcpy);
