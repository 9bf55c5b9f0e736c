// AnimationUnitStep: the stepping that the two time-based animation effects
// share. It counts whole time units on the effect clock, carrying the part
// of a unit that has passed over to the next tick, finds the effect's
// target (the layer's picture, or the viewport's background picture for
// layer -1), steps an animation area into it, plays the sound effect that a
// sequence called for, and marks what was drawn dirty.
//
// Threads: the render thread's, under the viewport lock; the unit time is
// changed under the same lock.
#pragma once

#include "platform/kernel/Types.h"

class FCRect;
class UxAdvSystem;
class UxAnimationArea;
class UxLayerSurface;
class FCVSurface24;
class scobjLayerViewport;

class AnimationUnitStep {
public:
    // A unit time below 1 counts as 1: the units are a division by it.
    AnimationUnitStep(int layer, int unitTime, UxAdvSystem* system);

    void setUnitTime(int ms);
    int unitTime() const { return unitTime_; }
    int layer() const { return layer_; }

    // The target of a step: one of the two, both null while the layer is
    // not in use (or the viewport has no background picture).
    struct Target {
        UxLayerSurface* layer = nullptr;
        FCVSurface24* background = nullptr;
        // The whole units passed since the last step.
        pf::DWORD steps = 0;
        bool exists() const { return layer != nullptr || background != nullptr; }
    };
    // Where and how far this tick steps: nothing (no target) while no whole
    // unit has passed or the target is missing, so the effect keeps waiting
    // for whole units. On the first tick the units count from now.
    Target due(scobjLayerViewport* view, bool first, pf::DWORD now);
    // The area stepped by steps units into the target: true when it is over.
    static bool stepArea(UxAnimationArea& area, const Target& target, FCRect& dirty);
    // After a step: the sound effect of a sequence command 9 that the
    // area's step met played (once, without waiting, at full volume) and
    // cleared; unless ended, the fraction of a unit carried; the rectangle,
    // relative to the layer (viewport coordinates for -1), marked dirty.
    // Returns ended.
    bool settle(scobjLayerViewport* view, UxAnimationArea& area, const FCRect& dirty, bool ended, pf::DWORD now);

private:
    Target target(scobjLayerViewport* view) const;
    void playSoundCommand(UxAnimationArea& area) const;
    void invalidate(scobjLayerViewport* view, const FCRect& dirty) const;

    int layer_;
    int unitTime_;
    UxAdvSystem* system_;
    pf::DWORD start_ = 0;
};
