// AsyncTimeScroll: moves its layers from where they stood when they were
// added to their targets within a duration, by the system's millisecond
// time read on every interval-th executed tick (a due frame). The first
// due frame only takes the start time; later ones put every layer on the
// straight line by the time elapsed, and the first due frame at or after
// the duration puts them on their targets and ends the effect.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"

class AsyncTimeScroll : public FCAsyncEffect {
public:
    static constexpr int kKind = 15;
    // The duration once the effect has finished.
    static constexpr pf::DWORD kFinished = 0xFFFFFFFF;

    // One moved layer: its position when it was added and its target.
    struct AsyncTimeScrollData {
        int layer;
        int fromX;
        int fromY;
        int toX;
        int toY;
        bool operator==(const AsyncTimeScrollData&) const = default;
    };

    // An interval below 1 counts as 1; then addLayer (view, layer, toX, toY).
    AsyncTimeScroll(scobjLayerViewport* view, int layer, int toX, int toY, unsigned long duration, int interval);

    // Appends {layer, its position now, (toX, toY)}; an index outside
    // 0..223 is not added.
    void addLayer(scobjLayerViewport* view, int layer, int toX, int toY);
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // Every layer at elapsed of the duration (at its target once elapsed
    // reaches the duration).
    void moveAll(scobjLayerViewport* view, pf::DWORD elapsed);

    // kFinished once finished.
    pf::DWORD duration_;
    // Taken on the first due frame.
    bool started_ = false;
    pf::DWORD startTime_ = 0;
    int interval_;
    // Owning.
    FCXList<AsyncTimeScrollData> layers_;
};
