// TmAsyncScroll: scrolls the source views of its layers endlessly by the
// effect clock, each by (dx, dy) pixels per unit milliseconds at a speed
// of 100 percent, the offset wrapped into the layer's view size. The
// layers are updated at most once every minimum interval (80 ms unless
// set); a record's step that rounds to no move leaves its time, so small
// steps add up. A speed of 0 or less holds the layers and does not catch
// up later. The effect never ends by itself; its scheduler slot
// (UxAsyncSubsystemScroll.cpp) owns it until it is exited.
//
// Threads: prepare, prepareMinBlockTime and speed run on the scenario
// thread before the scroll is registered, or under the viewport lock;
// exec runs on the render thread under the viewport lock.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "effects/ScrollPace.h"
#include "foundation/FCXList.h"

class TmAsyncScroll : public FCAsyncEffect {
public:
    static constexpr int kKind = 34;

    // One scrolled layer: ms per step (below 1 counts as 1), pixels per
    // step at full speed, and when it last moved (its first step takes
    // the time and moves nothing).
    struct Data {
        int layer;
        pf::DWORD unit;
        int dx;
        int dy;
        bool started = false;
        pf::DWORD lastTime = 0;
        bool operator==(const Data& other) const { return this == &other; }
    };

    // Minimum interval 80, speed 100; then prepare with the same values.
    TmAsyncScroll(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit);

    // Appends a record; an index outside 0..223 is not added.
    void prepare(scobjLayerViewport* view, int layer, int dx, int dy, unsigned long unit);
    void prepareMinBlockTime(unsigned long ms) { pace_.setMinInterval(static_cast<pf::DWORD>(ms)); }
    // The speed moves linearly to percent within ms.
    void speed(int percent, unsigned long ms) { pace_.moveSpeed(percent, static_cast<pf::DWORD>(ms)); }
    int speedPercent() const { return pace_.speedPercent(); }
    int numberOfLayers() const { return layers_.getCount(); }

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // One record at the percent; true when it counts as a move.
    static bool step(scobjLayerViewport* view, Data& record, pf::DWORD now, int percent);

    FCXList<Data> layers_;
    ScrollPace pace_;
};
