// AsyncPulseFade: swings the levels of its layers between two bounds for
// ever. Each record steps its layer's level by its own amount on every
// interval-th executed tick of its own and turns at a bound; the swing
// starts from whatever level the layer has when the effect first runs.
// It never ends and does not react to an exit request: its owner
// unregisters it.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"

class AsyncPulseFade : public FCAsyncEffect {
public:
    static constexpr int kKind = 8;

    // One swinging layer: its ticks between changes, the step size given,
    // the bounds (low <= high), the signed step in use, and its tick count
    // (kept below interval).
    struct AsyncPulseFadeData {
        int layer;
        int interval;
        int amount;
        int low;
        int high;
        int delta;
        int counter;
        bool operator==(const AsyncPulseFadeData&) const = default;
    };

    AsyncPulseFade(scobjLayerViewport* view, int layer, int from, int to, int interval, int amount);

    // Appends a record: to >= from swings up first (delta +amount), else
    // down (-amount). An interval below 1 counts as 1; an index outside
    // 0..223 is not added. The layer's level is not read or changed here.
    void addLayer(scobjLayerViewport* view, int layer, int from, int to, int interval, int amount);
    void setDelay(int frames) { delay_ = frames; }
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    void swing(scobjLayerViewport* view, AsyncPulseFadeData& record);

    int delay_ = 0;
    // Owning.
    FCXList<AsyncPulseFadeData> layers_;
};
