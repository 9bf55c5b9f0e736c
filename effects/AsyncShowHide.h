// AsyncShowHide: a batch of shows and hides that lands in one frame. On
// its first executed tick it shows its listed layers (each with its level,
// or -1 to keep the level), then hides its listed layers, whatever the
// order they were added in (a layer in both lists ends hidden), and ends.
// Entries pass on unchanged: -1 acts on the whole viewport. The scheduler
// collects one between initShowHide and execShowHide.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCNList.h"

class AsyncShowHide : public FCAsyncEffect {
public:
    static constexpr int kKind = 5;

    AsyncShowHide() = default;

    // Appends the layer, then the level, to the show list.
    void addShow(int layer, int level);
    void addHide(int layer);

    // The highest number in either list, the levels of the show list
    // included.
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    // Pairs of layer and level, in the order added.
    FCNList<int> shows_;
    FCNList<int> hides_;
};
