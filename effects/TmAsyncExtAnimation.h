// TmAsyncExtAnimation: the time-based stepping of an animation area that
// someone else owns (the message printer's click-wait mark): whole units
// with the fraction carried, the sequences' sound effects, the end when the
// area says so. The area outlives the effect and is never touched by its
// destructor.
//
// Threads: exec runs on the render thread under the viewport lock.
#pragma once

#include "effects/AnimationUnitStep.h"
#include "effects/FCAsyncEffect.h"

class UxAdvSystem;
class UxAnimationArea;

class TmAsyncExtAnimation : public FCAsyncEffect {
public:
    static constexpr int kKind = 49;

    // A unit time below 1 counts as 1; a null area makes exec do nothing.
    TmAsyncExtAnimation(int layer, UxAnimationArea* area, int unitTime, UxAdvSystem* system);
    ~TmAsyncExtAnimation() override;

    int who() const override { return kKind; }
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;

    void setUnitTime(int ms) { units_.setUnitTime(ms); }
    int layer() const { return units_.layer(); }
    UxAnimationArea* area() const { return area_; }

private:
    UxAnimationArea* area_;
    AnimationUnitStep units_;
};
