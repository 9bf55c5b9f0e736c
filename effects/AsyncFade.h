// AsyncFade: moves the levels of its layers towards their targets in a
// fixed number of steps, one step on every interval-th executed tick after
// an optional delay; the last step sets the targets exactly and ends the
// effect. It does not read the clock.
//
// Set up (constructor, addLayer, setDelay) on the scenario thread before
// it is registered; exec runs on the render thread.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"

class AsyncFade : public FCAsyncEffect {
public:
    static constexpr int kKind = 7;

    // One faded layer: its index, its level when it was added, the target.
    struct AsyncFadeData {
        int layer;
        int from;
        int to;
        bool operator==(const AsyncFadeData&) const = default;
    };

    // steps and interval below 1 count as 1; then addLayer (view, layer,
    // to).
    AsyncFade(scobjLayerViewport* view, int layer, int to, int steps, int interval);

    // Appends {layer, its level now, to}; an index outside 0..223 is not
    // added.
    void addLayer(scobjLayerViewport* view, int layer, int to);
    // Ticks to wait before the first step.
    void setDelay(int frames) { delay_ = frames; }
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // The level of a record at step_ (the target at the last step).
    int levelAt(const AsyncFadeData& record) const;

    int steps_;
    // 0 before the first step, 1..steps_ while running, -1 once finished.
    int step_ = 0;
    int interval_;
    int delay_ = 0;
    // Owning.
    FCXList<AsyncFadeData> layers_;
};
