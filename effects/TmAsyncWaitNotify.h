// TmAsyncWaitNotify: the wait indicator. After a delay from its first
// frame it fades a prepared layer in to a level within 400 ms and keeps a
// horizontal strip of the layer's picture turning round, one full turn per
// period, to the right (to the left with reverse). It never ends by
// itself; the wait-indicator slots (UxAsyncSubsystemWaitNotify.cpp) own it
// until it is exited, which hides and releases its layer.
//
// The strip's pixels are taken on the first frame into a copy of the
// layer's own kind, so a full-colour picture turns without losing colour.
//
// Set up on the scenario thread before it is registered; exec runs on the
// render thread under the viewport lock.
#pragma once

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"
#include "surface/UxLayerSurface.h"

class TmAsyncWaitNotify : public FCAsyncEffect {
public:
    static constexpr int kKind = 41;
    // The time the fade in takes after the delay, in ms.
    static constexpr pf::DWORD kFadeIn = 400;

    // strip null, or one without width or height: nothing turns.
    TmAsyncWaitNotify(int layer, pf::DWORD delay, const FCRect* strip, pf::DWORD period, int level, bool reverse);
    ~TmAsyncWaitNotify() override;

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }
    int lid() const { return layer_; }

private:
    bool isScroll() const { return strip_.getWidth() != 0 && strip_.getHeight() != 0; }
    // The strip's pixels into the copy (first frame).
    void takeStrip(scobjLayerViewport* view);
    void turnStrip(scobjLayerViewport* view, pf::DWORD elapsed);
    void fadeIn(scobjLayerViewport* view, pf::DWORD elapsed);

    int layer_;
    pf::DWORD delay_;
    FCRect strip_;
    pf::DWORD period_;
    int level_;
    bool reverse_;
    bool started_ = false;
    pf::DWORD start_ = 0;
    UxLayerSurface stripCopy_;
};
