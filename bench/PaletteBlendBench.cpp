// Drawing an 8-bit picture into a 32-bit frame through its colour table:
// the opaque copy, the alpha plane, a level and a mask, over a 1280 × 720
// frame.
#include <benchmark/benchmark.h>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// Times four ways of drawing a paletted picture into a 32-bit frame of the same size. Each case
// builds its pictures and frame before the timed loop, so only the draw call is measured, then
// reports its pixel count. The frame is not refilled between iterations, so each later blend works
// on the previous result.
constexpr int kBlendWidth = 1280;
constexpr int kBlendHeight = 720;

// A picture of every index, with a values alpha plane of every byte when
// asked.
FCVSurface makePicture(bool withAlpha) {
    FCVSurface picture(kBlendWidth, kBlendHeight, -1);
    for (int y = 0; y < kBlendHeight; ++y) {
        // The cast wraps at 256: x = 40, y = 0 gives 280, stored as 24. As 7 is odd, 256
        // neighbouring pixels of a row hold every index once.
        for (int x = 0; x < kBlendWidth; ++x) *picture.pixelAddress(x, y) = static_cast<pf::BYTE>(x * 7 + y);
    }
    for (int i = 0; i < 256; ++i) picture.setPaletteEntry(i, i, 255 - i, (i * 3) & 0xFF);
    if (withAlpha) {
        // The plane has to exist before getAlphaSurface() is dereferenced below.
        picture.createAlpha(FCVSurface::kNoKey, true, 0);
        FCVSurface& plane = *picture.getAlphaSurface();
        for (int y = 0; y < kBlendHeight; ++y) {
            for (int x = 0; x < kBlendWidth; ++x) *plane.pixelAddress(x, y) = static_cast<pf::BYTE>(x + y * 3);
        }
    }
    return picture;
}

void reportFrames(benchmark::State& state) {
    // Items are pixels, 921,600 an iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * kBlendWidth * kBlendHeight);
}

void BM_PaletteCopy(benchmark::State& state) {
    const FCVSurface picture = makePicture(false);
    FCVSurface24 frame(kBlendWidth, kBlendHeight);
    for (auto _ : state) picture.blt(frame, 0, 0, 0, 0, kBlendWidth, kBlendHeight, FCVSurface::kNoKey);
    reportFrames(state);
}
BENCHMARK(BM_PaletteCopy);

void BM_PaletteAlpha(benchmark::State& state) {
    const FCVSurface picture = makePicture(true);
    FCVSurface24 frame(kBlendWidth, kBlendHeight);
    for (auto _ : state) picture.blend(frame, 0, 0, 0, 0, kBlendWidth, kBlendHeight, 16, FCVSurface::kNoKey);
    reportFrames(state);
}
BENCHMARK(BM_PaletteAlpha);

void BM_PaletteLevel(benchmark::State& state) {
    const FCVSurface picture = makePicture(false);
    FCVSurface24 frame(kBlendWidth, kBlendHeight);
    for (auto _ : state) picture.blend(frame, 0, 0, 0, 0, kBlendWidth, kBlendHeight, 8, FCVSurface::kNoKey);
    reportFrames(state);
}
BENCHMARK(BM_PaletteLevel);

void BM_PaletteMaskAlpha(benchmark::State& state) {
    const FCVSurface picture = makePicture(true);
    const FCVSurface mask = makePicture(false);
    FCVSurface24 frame(kBlendWidth, kBlendHeight);
    // The mask is built by the same formula as the picture, so each mask byte equals the index it
    // covers.
    for (auto _ : state) picture.maskBlend(frame, &mask, 0, 0, 0, 0, kBlendWidth, kBlendHeight, 12, FCVSurface::kNoKey);
    reportFrames(state);
}
BENCHMARK(BM_PaletteMaskAlpha);

}  // namespace
