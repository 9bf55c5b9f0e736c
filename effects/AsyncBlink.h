// AsyncBlink: shows and hides one layer in turn for ever, keeping each
// state for a number of executed ticks taken from milliseconds at 50 ms a
// tick. It never ends by itself: its owner unregisters it.
#pragma once

#include "effects/FCAsyncEffect.h"

class AsyncBlink : public FCAsyncEffect {
public:
    static constexpr int kKind = 9;
    // The time one executed tick stands for.
    static constexpr unsigned long kMsPerTick = 50;

    // The shown and hidden times as ticks (at least 1 each); the state
    // starts from the layer's visible flag now. A layer outside 0..223 is
    // not taken: the effect then does nothing.
    AsyncBlink(scobjLayerViewport* view, int layer, unsigned long shownMs, unsigned long hiddenMs);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    int layer_;
    int onFrames_;
    int offFrames_;
    // Ticks left in the present state.
    int countdown_;
    bool visible_;
};
