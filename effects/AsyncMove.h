// AsyncMove: slides its layers to their targets in a fixed number of
// steps, one step on every interval-th executed tick; the last step puts
// each layer on its target and ends the effect. A braked record stops 8,
// then 4, then 2 pixels short of its target over the three steps before
// the last.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCXList.h"

class AsyncMove : public FCAsyncEffect {
public:
    static constexpr int kKind = 11;

    // One moved layer: its position when it was added, its target, and
    // whether it brakes.
    struct AsyncMoveData {
        int layer;
        int fromX;
        int fromY;
        int toX;
        int toY;
        bool brake;
        bool operator==(const AsyncMoveData&) const = default;
    };

    // steps and interval below 1 count as 1; then addLayer (view, layer, x,
    // y, brake).
    AsyncMove(scobjLayerViewport* view, int layer, int x, int y, int steps, int interval, bool brake);

    // Appends {layer, its position now, (x, y), brake}; an index outside
    // 0..223 is not added.
    virtual void addLayer(scobjLayerViewport* view, int layer, int x, int y, bool brake);
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // The position of a record at step s of n (1 <= s <= n).
    static void positionAt(const AsyncMoveData& record, int s, int n, int& x, int& y);

    int steps_;
    // 0 before the first step, 1..steps_ while running, -1 once finished.
    int step_ = 0;
    int interval_;
    // Owning.
    FCXList<AsyncMoveData> layers_;
};
