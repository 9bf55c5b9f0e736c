// AsyncMove2: jitters one layer for ever. On every interval-th executed
// tick the layer jumps by a random offset from its own generator (x drawn
// before y), kept inside a bounding area, or to (0, 0) when asked. The
// generator starts from the fixed seed and skips a number of outputs taken
// from the tick count, so two effects made at the same tick count follow
// the same path. It never ends: its owner unregisters it.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCNList.h"
#include "foundation/FCRange.h"
#include "foundation/FCRect.h"
#include "foundation/UxStaticRandom.h"

struct RsMove;

class AsyncMove2 : public FCAsyncEffect {
public:
    static constexpr int kKind = 12;

    // Copies the parameters (an interval below 1 counts as 1) and the extra
    // values, and prepares the generator.
    AsyncMove2(scobjLayerViewport* view, RsMove& params);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    const FCNList<int>& values() const { return values_; }

private:
    // The next jump's target from the layer's position (x, y).
    void target(int& x, int& y);

    int interval_;
    UxStaticRandom random_;
    int layer_;
    bool toOrigin_;
    FCRect bounds_;
    FCRange<int> rangeX_;
    FCRange<int> rangeY_;
    FCNList<int> values_;
};
