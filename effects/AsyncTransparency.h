// AsyncTransparency: applies one level to up to four layers on its first
// executed tick and ends there. It looks at the first of its layers that
// is not negative: when that one already has the level, nothing is
// changed. renew makes an ended, still registered effect run once more.
#pragma once

#include "effects/FCAsyncEffect.h"

class AsyncTransparency : public FCAsyncEffect {
public:
    static constexpr int kKind = 6;
    static constexpr int kPlaces = 4;

    // Level 0, no layers (-1 in every place).
    AsyncTransparency();
    // The level for the one layer.
    AsyncTransparency(int layer, int level);

    void set(int level, int layer0, int layer1, int layer2, int layer3);
    // The first place and the level replaced (the other places stay), the
    // event reset and the effect executing again. Under the lock of the
    // scheduler it is registered with, so that no tick sees half of it.
    void renew(int layer, int level);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

private:
    int layer_[kPlaces] = {-1, -1, -1, -1};
    int level_ = 0;
};
