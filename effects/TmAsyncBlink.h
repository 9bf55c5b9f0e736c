// TmAsyncBlink: makes layers pulse by the effect clock. Each blinking layer
// rises from its low to its high level, holds, falls back and holds low,
// over and over, with its own timing, every cycle measured from the
// effect's first frame after the layer's own delay. A hard on/off blink has
// no rise or fall. The effect never ends by itself; the scheduler's blink
// slots (UxAsyncSubsystemBlink.cpp) remove it and may release the layers.
//
// Threads: exec runs on the render thread under the viewport lock; records
// are added before the blink is registered.
#pragma once

#include <vector>

#include "effects/FCAsyncEffect.h"
#include "platform/kernel/Types.h"

class scobjLayerViewport;

class TmAsyncBlink : public FCAsyncEffect {
public:
    static constexpr int kKind = 32;

    // One blinking layer; times in ms.
    struct TmAsyncBlinkData {
        int layer = 0;
        pf::DWORD high = 0;
        pf::DWORD low = 0;
        pf::DWORD rise = 0;
        pf::DWORD holdHigh = 0;
        pf::DWORD fall = 0;
        pf::DWORD holdLow = 0;
        pf::DWORD delay = 0;
        // rise + holdHigh + fall + holdLow, never 0.
        pf::DWORD period = 0;

        // The layer's level at elapsed ms after the effect's start.
        void step(scobjLayerViewport* view, pf::DWORD elapsed) const;
    };

    TmAsyncBlink() = default;
    ~TmAsyncBlink() override = default;

    // A record: up ms in the high half of a cycle, of which at most
    // riseLimit rising, down ms in the low half, of which at most fallLimit
    // falling. Not added for a layer outside the viewport or a cycle of
    // 0 ms; levels are held to 0..16 and a low level above the high one
    // is swapped with it.
    void prepare(scobjLayerViewport* view, int layer, int high, int low, pf::DWORD up, pf::DWORD down,
                 pf::DWORD riseLimit, pf::DWORD fallLimit, pf::DWORD delay);
    // Every record's layer released (its area redrawn when it was shown).
    void destroyLayers(scobjLayerViewport* view);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    const std::vector<TmAsyncBlinkData>& getRecords() const { return records_; }

private:
    std::vector<TmAsyncBlinkData> records_;
    pf::DWORD startTime_ = 0;
};
