// TmAsyncDelayFade: takes one layer from 0 up to a level, holds it and
// takes it to a final level; then it ends and stays registered, idle, until
// its exit puts the layer at the final level and shows it.
#pragma once

#include "effects/FCAsyncEffect.h"

class TmAsyncDelayFade : public FCAsyncEffect {
public:
    static constexpr int kKind = 42;

    TmAsyncDelayFade(int lid, pf::DWORD hold, int level, pf::DWORD fadeIn, int efade, pf::DWORD fadeOut);
    ~TmAsyncDelayFade() override = default;

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    int lid() const { return lid_; }
    int efade() const { return efade_; }

private:
    int lid_;
    pf::DWORD hold_;
    int level_;
    int efade_;
    pf::DWORD fadeIn_;
    // fadeIn + hold, and fadeIn + hold + fadeOut.
    pf::DWORD holdEnd_;
    pf::DWORD end_;
    pf::DWORD start_ = 0;
};
