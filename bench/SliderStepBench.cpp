// One knob step of a dragged FCLSIHSlider3 (a 420 x 40 slider with a
// filled and empty track and a 32 x 40 knob with an alpha plane) on a
// full-colour layer: the track under the old and new knob places drawn
// again, the knob blended and the area marked dirty. Paired in the same
// run with UxLayerSurface::blt of its two rectangles (the track block and
// the knob) into the same layer picture.
#include <benchmark/benchmark.h>

#include "PairedRatios.h"
#include "foundation/FCString.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider3.h"

namespace {

constexpr int kSliderBenchWidth = 420;
constexpr int kSliderBenchHeight = 40;
constexpr int kSliderBenchKnob = 32;
constexpr int kSliderBenchHot = 16;
constexpr int kSliderBenchItemY = 20;
// A pointer step of 4 pixels moves the knob one position (368 pixels for
// 100 positions).
constexpr int kSliderBenchStep = 4;

UxLayerSurface sliderBenchKnob() {
    UxLayerSurface knob;
    knob.create(UxLayerSurface::k32Bit, kSliderBenchKnob, kSliderBenchHeight, nullptr);
    knob.fill(0x3060C0, nullptr, nullptr);
    knob.createAlpha(-2, true, 200);
    return knob;
}

UxLayerSurface sliderBenchTrack() {
    UxLayerSurface track;
    track.create(UxLayerSurface::k32Bit, kSliderBenchWidth, kSliderBenchHeight * 4, nullptr);
    for (int band = 0; band < 4; ++band) {
        const FCRect rows(0, band * kSliderBenchHeight, kSliderBenchWidth, (band + 1) * kSliderBenchHeight);
        track.fill(0x202020u * static_cast<pf::DWORD>(band + 1), &rows, nullptr);
    }
    return track;
}

struct SliderBenchView {
    SliderBenchView() {
        viewport.createLayer(1, 640, 80, 0, 0, 640, 80, 0, 0, 640, 80, 0, 0, -2, 16, -1, 0x80);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(1); }
    FCLayerViewport viewport{nullptr, FCString("bench"), 0, 0, 640, 480};
};

void BM_HSlider3KnobStep(benchmark::State& state) {
    SliderBenchView view;
    FCLSIHSlider3 slider;
    slider.create(kSliderBenchWidth, kSliderBenchHeight, 50, 0, 100, 10, 0, kSliderBenchWidth - 10, 0, nullptr, 1,
                  kSliderBenchHot, -2);
    slider.loadKnob(sliderBenchKnob(), 1, kSliderBenchHot, -2);
    slider.setValue(50, false);
    view.viewport.setSelectItem(1, 1, &slider, 0, kSliderBenchItemY, 0);
    slider.background(sliderBenchTrack(), -2);
    int x = slider.getCenterX();
    slider.onClick(&view.layer(), x, kSliderBenchItemY + kSliderBenchHeight / 2);
    int direction = kSliderBenchStep;
    for (auto _ : state) {
        x += direction;
        direction = -direction;
        benchmark::DoNotOptimize(slider.onMove(&view.layer(), x, kSliderBenchItemY));
        view.viewport.clearDirtyRects();
    }
    slider.onRelease(&view.layer());
    view.viewport.removeSelectItem(1, 1);
}
BENCHMARK(BM_HSlider3KnobStep);

void BM_HSlider3StepBlits(benchmark::State& state) {
    SliderBenchView view;
    UxLayerSurface track = sliderBenchTrack();
    UxLayerSurface knob = sliderBenchKnob();
    FCVSurface24& picture = *view.layer().getSurface().surface24();
    int left = 190;
    int direction = kSliderBenchStep;
    for (auto _ : state) {
        track.blt(picture, left, kSliderBenchItemY, left, 0, kSliderBenchKnob, kSliderBenchHeight, -2);
        left += direction;
        direction = -direction;
        knob.blt(picture, left, kSliderBenchItemY, 0, 0, kSliderBenchKnob, kSliderBenchHeight, -2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HSlider3StepBlits);

BENCH_RATIO("FCLSIHSlider3 knob step on a 32-bit layer vs UxLayerSurface::blt of its two rectangles",
            BM_HSlider3KnobStep, BM_HSlider3StepBlits);

}  // namespace
