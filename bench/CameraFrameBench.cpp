// One frame of the background cameras on a 1280 x 720 background with a
// motion blur of level 8, the work TmAsyncMagnify and TmAsyncHandycam do in
// a tick: the rectangle of their picture stretched over the background by
// the nearest pixel, the previous frame blended over it half-way and the
// frame kept. Each is paired in the same run with memcpy of the frame
// (BM_FrameMemcpy of SurfaceBench.cpp) and with pixman doing the same
// work: a nearest-filter scaled composite of the rectangle, then OVER of
// the kept frame through a solid mask of one half and a copy of the result
// (BM_PixmanCameraFrame); the frames per second are reported as a rate.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "effects/TmAsyncHandycam.h"
#include "effects/TmAsyncMagnify.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kCamWidth = bench::BenchScenarioView::kWidth;
constexpr int kCamHeight = bench::BenchScenarioView::kHeight;
constexpr std::size_t kCamPixels = static_cast<std::size_t>(kCamWidth) * kCamHeight;
constexpr int kCamBlur = 8;

pf::DWORD cameraPixel(std::size_t i) { return static_cast<pf::DWORD>(i * 2654435761u) & 0xFFFFFF; }

// The scene's background filled with the pattern; null without a scene.
FCLayerViewport* cameraScene() {
    FCLayerViewport* viewport = bench::benchScenarioView().viewport;
    if (viewport == nullptr || viewport->getBasePicture() == nullptr) return nullptr;
    auto* bits = reinterpret_cast<pf::DWORD*>(viewport->getBasePicture()->getBits());
    for (std::size_t i = 0; i < kCamPixels; ++i) bits[i] = cameraPixel(i);
    return viewport;
}

// Frames at two clock values in turn, so that the rectangle changes and
// every frame is drawn.
template <class Effect>
void cameraFrames(benchmark::State& state, Effect& effect, FCLayerViewport& viewport, pf::DWORD a, pf::DWORD b) {
    scobjLayerViewport* view = bench::benchScenarioView().view.get();
    FCLock hold(viewport.getViewportLock());
    effect.exec(view, 0);
    bool first = true;
    for (auto _ : state) {
        effect.exec(view, first ? a : b);
        first = !first;
        viewport.clearDirtyRects();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCamPixels) * 4);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The zoom from the whole picture to its middle half, 250 and 750 ms into
// its second.
void BM_MagnifyFrameBlur8(benchmark::State& state) {
    FCLayerViewport* viewport = cameraScene();
    if (viewport == nullptr) {
        state.SkipWithError("no view");
        return;
    }
    TmAsyncMagnify zoom(nullptr, bench::benchScenarioView().view.get(), 0, 0, kCamWidth, kCamHeight, kCamWidth / 4,
                        kCamHeight / 4, kCamWidth / 2, kCamHeight / 2, 1000, nullptr, 0);
    zoom.setBlur(kCamBlur);
    cameraFrames(state, zoom, *viewport, 250, 750);
}

// The camera showing the middle half of the picture, 100 and 200 ms into
// its first leg.
void BM_HandycamFrameBlur8(benchmark::State& state) {
    FCLayerViewport* viewport = cameraScene();
    if (viewport == nullptr) {
        state.SkipWithError("no view");
        return;
    }
    TmAsyncHandycam camera(bench::benchScenarioView().view.get(), nullptr);
    camera.setRcInit(kCamWidth / 4, kCamHeight / 4, kCamWidth / 2, kCamHeight / 2);
    camera.setRcValid(0, 0, kCamWidth, kCamHeight);
    camera.setBlur(kCamBlur);
    camera.initWork(true);
    cameraFrames(state, camera, *viewport, 100, 200);
}

// pixman's frame: the middle half scaled up by the nearest pixel (SRC),
// the kept frame over it through a solid mask of one half, the result kept.
void BM_PixmanCameraFrame(benchmark::State& state) {
    std::vector<uint32_t> sourceBits(kCamPixels), frameBits(kCamPixels), keptBits(kCamPixels);
    for (std::size_t i = 0; i < kCamPixels; ++i) sourceBits[i] = cameraPixel(i);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kCamWidth, kCamHeight, sourceBits.data(), kCamWidth * 4);
    pixman_image_t* frame =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kCamWidth, kCamHeight, frameBits.data(), kCamWidth * 4);
    pixman_image_t* kept =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kCamWidth, kCamHeight, keptBits.data(), kCamWidth * 4);
    const pixman_color_t half{0, 0, 0, 0x8000};
    pixman_image_t* level = pixman_image_create_solid_fill(&half);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_transform_translate(&scale, nullptr, pixman_int_to_fixed(kCamWidth / 4), pixman_int_to_fixed(kCamHeight / 4));
    pixman_image_set_transform(source, &scale);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, frame, 0, 0, 0, 0, 0, 0, kCamWidth, kCamHeight);
        pixman_image_composite32(PIXMAN_OP_OVER, kept, level, frame, 0, 0, 0, 0, 0, 0, kCamWidth, kCamHeight);
        pixman_image_composite32(PIXMAN_OP_SRC, frame, nullptr, kept, 0, 0, 0, 0, 0, 0, kCamWidth, kCamHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCamPixels) * 4);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    pixman_image_unref(level);
    pixman_image_unref(kept);
    pixman_image_unref(frame);
    pixman_image_unref(source);
}

}  // namespace

BENCHMARK(BM_MagnifyFrameBlur8);
BENCHMARK(BM_HandycamFrameBlur8);
BENCHMARK(BM_PixmanCameraFrame);

BENCH_RATIO("camera: zoom frame, blur 8 vs memcpy", BM_MagnifyFrameBlur8, BM_FrameMemcpy);
BENCH_RATIO("camera: zoom frame, blur 8 vs pixman nearest scale + OVER solid mask", BM_MagnifyFrameBlur8,
            BM_PixmanCameraFrame);
BENCH_RATIO("camera: hand-held frame, blur 8 vs memcpy", BM_HandycamFrameBlur8, BM_FrameMemcpy);
BENCH_RATIO("camera: hand-held frame, blur 8 vs pixman nearest scale + OVER solid mask", BM_HandycamFrameBlur8,
            BM_PixmanCameraFrame);
