/*
 * Moves the level of each recorded layer up and down between a low and a high bound. addLayer
 * sorts the bounds and picks the first direction, and exec then steps the records that are due
 * through swing. A record carries its own step and tick count, so layers swing independently and
 * share only the start delay.
 */
#include "effects/AsyncPulseFade.h"

#include "effects/FrameCountedLayer.h"

AsyncPulseFade::AsyncPulseFade(scobjLayerViewport* view, int layer, int from, int to, int interval, int amount) {
    addLayer(view, layer, from, to, interval, amount);
}

void AsyncPulseFade::addLayer(scobjLayerViewport* /*view*/, int layer, int from, int to, int interval, int amount) {
    if (!FrameCountedLayer::isLayer(layer)) return;
    // From 200 to 50 with amount 10 gives low 50, high 200 and delta -10.
    const bool up = to >= from;
    layers_.append(new AsyncPulseFadeData{layer, FrameCountedLayer::atLeastOne(interval), amount, up ? from : to,
                                          up ? to : from, up ? amount : -amount, 0},
                   1);
}

void AsyncPulseFade::setMaxLayer() {
    setCmpValue(-1, true);
    FCXListIterator<AsyncPulseFadeData> walk(&layers_);
    while (const AsyncPulseFadeData* record = walk.next()) setCmpValue(record->layer, false);
}

void AsyncPulseFade::swing(scobjLayerViewport* view, AsyncPulseFadeData& record) {
    int level = FrameCountedLayer::levelOf(view, record.layer) + record.delta;
    // At a bound the level is clamped and the step reversed: 195 + 10 becomes 200, and the next
    // step is -10.
    if (level >= record.high) {
        level = record.high;
        record.delta = -record.delta;
    } else if (level <= record.low) {
        level = record.low;
        record.delta = -record.delta;
    }
    FrameCountedLayer::applyLevel(view, record.layer, level);
}

void AsyncPulseFade::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    // The record counters stand still during the delay.
    if (delay_ > 0) {
        --delay_;
        return;
    }
    FCXListIterator<AsyncPulseFadeData> walk(&layers_);
    while (AsyncPulseFadeData* record = walk.next()) {
        if (FrameCountedLayer::isDue(record->counter, record->interval)) swing(view, *record);
        record->counter = FrameCountedLayer::nextCount(record->counter, record->interval);
    }
}
