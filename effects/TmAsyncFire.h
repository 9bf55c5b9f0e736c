// TmAsyncFire: flames burning in one or more 8-bit layers. Each burning
// layer has its own fire generator and pace: on every tick the effect steps
// each fire whose unit time has passed since its last step, draws it into
// its layer (or into the layer's alpha plane of levels, for a fire drawn to
// alpha) and marks the layer dirty. The effect never ends by itself; its
// owner removes it.
//
// A layer that does not exist or is not 8-bit when it is prepared gets no
// fire: the generator needs an 8-bit picture to size its buffer.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler changes the fires' settings and palettes, and adds fires,
// under the same lock.
#pragma once

#include <memory>
#include <vector>

#include "animation/FCMDFire.h"
#include "effects/FCAsyncEffect.h"

class FCVSurface;

// One burning layer.
class TmAsyncFireData : public FCMDFire {
public:
    // The preparation flag that draws the fire into the layer's alpha
    // plane instead of its colours.
    static constexpr pf::DWORD kToAlpha = 0x100;

    TmAsyncFireData(int layer, pf::DWORD unitTime, int seeds, int cellWidth, int cellHeight, pf::DWORD flags)
        : m_layer(layer), m_seeds(seeds), m_cellWidth2(cellWidth), m_cellHeight2(cellHeight),
          m_unitTime(unitTime), m_toAlpha((flags & kToAlpha) != 0) {}

    int m_layer;
    // Hot points added per step.
    int m_seeds;
    // The cell size given at preparation.
    int m_cellWidth2;
    int m_cellHeight2;
    // The least time between two steps, and the last step's time from the
    // effect's start.
    pf::DWORD m_unitTime;
    pf::DWORD m_lastStep = 0;
    bool m_toAlpha;
};

class TmAsyncFire : public FCAsyncEffect {
public:
    static constexpr int kKind = 29;
    using TmAsyncFireData = ::TmAsyncFireData;

    // An empty effect with its first fire prepared.
    TmAsyncFire(scobjLayerViewport* view, int layer, pf::DWORD unitTime, int seeds, int cellWidth, int cellHeight,
                pf::DWORD flags);
    ~TmAsyncFire() override;

    // A fire for the layer, after the others: its generator set up on the
    // layer's 8-bit picture with the cell size and the flags (bit 0 start
    // from the picture, bit 1 draw into the alpha plane too; kToAlpha draw
    // into the alpha plane instead). False, and nothing added, for a layer
    // that is missing or not 8-bit.
    bool prepare(scobjLayerViewport* view, int layer, pf::DWORD unitTime, int seeds, int cellWidth, int cellHeight,
                 pf::DWORD flags);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    // -1, raised to each fire's layer.
    void setMaxLayer() override;
    int who() const override { return kKind; }

    // The fires' layers in order.
    void getLayer(FCNList<int>& out) const;
    // The first fire of the layer, or null.
    TmAsyncFireData* getData(int layer) const;
    int getFireCount() const { return static_cast<int>(fires_.size()); }

    // The settings of the layer's fire; nothing without one.
    void setNumberOfFire(int layer, int seeds);
    void setUnitTime(int layer, pf::DWORD ms);
    void setMode(int layer, int mode);
    void setMatrix(int layer, const int weights[FCMDFire::kKernelSize]);
    void setPaletteRequest(int layer);
    // The fire's own palette (the layer takes it at a palette request):
    // the gradient of two 0x00BBGGRR colours, the built-in scheme, or a
    // picture's or raw file's palette.
    void preparePalette(int layer, pf::DWORD from, pf::DWORD to, int start, int end);
    void preparePalette(int layer, int scheme);
    void preparePalette(int layer, const char* file, bool raw);
    // The whole palette of the layer's fire read (false without a fire) or
    // replaced.
    bool getFirePalette(int layer, pf::RGBQUAD palette[256]) const;
    void setFirePalette(int layer, const pf::RGBQUAD palette[256]);

private:
    // Where a fire draws this step: its alpha plane of levels when it goes
    // to alpha and the layer has one, else the layer's 8-bit picture; null
    // when the layer is gone or no longer 8-bit.
    static FCVSurface* targetOf(scobjLayerViewport* view, const TmAsyncFireData& fire);

    std::vector<std::unique_ptr<TmAsyncFireData>> fires_;
    pf::DWORD startTime_ = 0;
};
