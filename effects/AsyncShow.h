// AsyncShow: shows up to six layers at once on its first executed tick
// and ends there, so that they appear together in the next composed
// frame. The scheduler's showLayer runs one.
#pragma once

#include "effects/FCAsyncEffect.h"

class AsyncShow : public FCAsyncEffect {
public:
    static constexpr int kKind = 3;
    static constexpr int kPlaces = 6;

    // Six layer indices, -1 where there is none.
    AsyncShow(int l0, int l1, int l2, int l3, int l4, int l5) : layer_{l0, l1, l2, l3, l4, l5} {}

    void setMaxLayer() override;
    // Each layer that is not negative shown (level kept) and redrawn; then
    // the end.
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    int layer_[kPlaces];
};
