// TmAsyncRaster: makes a layer ripple. The layer's rows are shifted
// sideways in bands, band k by entry index + k of a sine table, from a copy
// of the layer's picture taken at construction; the index walks through the
// table once per period, so the wave travels over the layer. The layer is
// redrawn only when the index changes, and the effect never ends by itself.
// The scheduler's raster slots (UxAsyncSubsystemParticle.cpp) make, change,
// run and end it.
//
// Threads: exec runs on the render thread under the viewport lock;
// changeParam runs on the scenario thread and swaps the table under the
// effect's own lock, which exec holds while it reads the table.
#pragma once

#include <vector>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCCriticalSection.h"
#include "platform/kernel/Types.h"
#include "surface/UxLayerSurface.h"

class scobjLayerViewport;

class TmAsyncRaster : public FCAsyncEffect {
public:
    static constexpr int kKind = 30;
    // The period that changeParam keeps.
    static constexpr pf::DWORD kKeepPeriod = 0xFFFFFFFF;

    // The values stored (a period or band below 1 taken as 1) and the
    // layer's picture copied; the table built.
    TmAsyncRaster(scobjLayerViewport* view, int layer, pf::DWORD period, int bandHeight, int amplitude,
                  bool withAlpha);
    ~TmAsyncRaster() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }
    void setMaxLayer() override;

    // A new table from the amplitude (also 0 or less); the amplitude kept
    // when it is 0 or less, the period when it is kKeepPeriod (0 taken as
    // 1).
    void changeParam(pf::DWORD period, int amplitude);
    // The layer released (without presenting) and forgotten.
    void destroyLayer(scobjLayerViewport* view);

    // Twice n entries: entry i = trunc (amplitude × sin (2πi / n)), stored
    // at i and at i + n.
    static std::vector<int> buildTable(int n, int amplitude);

    int layer() const { return layer_; }
    int amplitude() const { return amplitude_; }
    pf::DWORD period() const { return period_; }
    int tableSize() const { return tableSize_; }
    // The table under the lock.
    std::vector<int> table() const;

private:
    int layer_;
    int band_;
    int amplitude_;
    pf::DWORD period_;
    bool withAlpha_;
    mutable FCCriticalSection lock_;
    UxLayerSurface source_;
    int tableSize_ = 0;
    std::vector<int> table_;
    int lastIndex_ = -1;
    pf::DWORD start_ = 0;
};
