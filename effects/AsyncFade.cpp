/*
 * Fades a set of layers together, each from its own recorded level to its own target. All records
 * share one step counter, so they arrive on the same tick whatever their distances. exec first
 * uses up the delay, then steps on due ticks and computes each level afresh from the record, so
 * rounding never accumulates.
 */
#include "effects/AsyncFade.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"

AsyncFade::AsyncFade(scobjLayerViewport* view, int layer, int to, int steps, int interval)
    : steps_(FrameCountedLayer::atLeastOne(steps)), interval_(FrameCountedLayer::atLeastOne(interval)) {
    addLayer(view, layer, to);
}

void AsyncFade::addLayer(scobjLayerViewport* view, int layer, int to) {
    if (!FrameCountedLayer::isLayer(layer)) return;
    layers_.append(new AsyncFadeData{layer, FrameCountedLayer::levelOf(view, layer), to}, 1);
}

void AsyncFade::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<AsyncFadeData> walk(&layers_);
    while (const AsyncFadeData* record = walk.next()) setCmpValue(record->layer, false);
}

// From 0 to 16 in 3 steps the levels are 16 / 3 = 5, 32 / 3 = 10 and then the target 16 itself.
int AsyncFade::levelAt(const AsyncFadeData& record) const {
    if (step_ == steps_) return record.to;
    // In 64 bits, so that no product overflows; the quotient truncates
    // towards zero as the 32-bit one would.
    const std::int64_t scaled = std::int64_t{record.from} * steps_ + (std::int64_t{record.to} - record.from) * step_;
    return static_cast<int>(scaled / steps_);
}

void AsyncFade::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (step_ < 0) return;
    // Waiting ticks leave the phase alone, so the interval starts counting only after the delay.
    if (delay_ > 0) {
        --delay_;
        return;
    }
    if (FrameCountedLayer::isDue(getPhase(), interval_)) {
        ++step_;
        FCXListIterator<AsyncFadeData> walk(&layers_);
        while (const AsyncFadeData* record = walk.next()) {
            const int level = levelAt(*record);
            if (level != FrameCountedLayer::levelOf(view, record->layer))
                FrameCountedLayer::applyLevel(view, record->layer, level);
        }
        if (step_ == steps_) {
            end();
            step_ = -1;
        }
    }
    setPhase(FrameCountedLayer::nextCount(getPhase(), interval_));
}
