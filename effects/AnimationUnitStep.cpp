/*
 * Turns clock time into whole steps of an animation area and passes the outcome to the viewport. A
 * tick runs due, then stepArea with the target that due returned, then settle. The field start_
 * ties the first to the last: due measures from it and settle moves it on. Between due and
 * stepArea the caller has to check Target::exists, because stepArea dereferences the background
 * pointer whenever the layer pointer is null.
 */
#include "effects/AnimationUnitStep.h"

#include <algorithm>

#include "animation/UxAnimationArea.h"
#include "animation/UxAnimationAreaData.h"
#include "effects/EffectsServices.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A sound effect called for by a sequence plays at full volume on both
// sides, without waiting.
constexpr int kSoundFullVolume = 256;

}  // namespace

AnimationUnitStep::AnimationUnitStep(int layer, int unitTime, UxAdvSystem* system)
    : layer_(layer), unitTime_(unitTime < 1 ? 1 : unitTime), system_(system) {}

void AnimationUnitStep::setUnitTime(int ms) { unitTime_ = ms < 1 ? 1 : ms; }

AnimationUnitStep::Target AnimationUnitStep::due(scobjLayerViewport* view, bool first, pf::DWORD now) {
    if (first) start_ = now;
    // The subtraction is unsigned, so the elapsed time stays right when the millisecond clock
    // wraps past zero. With a unit of 40, 100 ms passed give 2 steps.
    const pf::DWORD steps = (now - start_) / static_cast<pf::DWORD>(unitTime_);
    // Returning here or with a missing target leaves start_ alone, so waiting time adds up and the
    // first step that finds a target covers the whole wait.
    if (steps == 0) return Target{};
    Target found = target(view);
    found.steps = steps;
    return found;
}

AnimationUnitStep::Target AnimationUnitStep::target(scobjLayerViewport* view) const {
    Target found;
    if (view == nullptr) return found;
    if (layer_ == -1) {
        FCLayerViewport* viewport = view->getViewport();
        FCVSurface24* base = viewport != nullptr ? viewport->getBasePicture() : nullptr;
        if (base != nullptr && base->hasBitmap()) found.background = base;
        return found;
    }
    UxLayerSurface* surface = view->getLayerSurface(layer_);
    if (surface != nullptr && surface->getKind() != 0) found.layer = surface;
    return found;
}

bool AnimationUnitStep::stepArea(UxAnimationArea& area, const Target& target, FCRect& dirty) {
    // The cap keeps a huge unsigned count from turning negative as an int.
    const int units = static_cast<int>(std::min<pf::DWORD>(target.steps, 0x7FFFFFFF));
    const int result = target.layer != nullptr ? area.step(*target.layer, units, 0, 0, dirty)
                                               : area.step(*target.background, units, 0, 0, dirty);
    // Only bit 0 of the result tells that the area is over; other bits are ignored.
    return (result & 1) != 0;
}

// Pass the same now that due got: a later one could move start_ over units that were never
// stepped. Started at 1000 with a unit of 40, a tick at 1100 leaves start_ at 1080, so 20 ms count
// towards the next step.
bool AnimationUnitStep::settle(scobjLayerViewport* view, UxAnimationArea& area, const FCRect& dirty, bool ended,
                               pf::DWORD now) {
    playSoundCommand(area);
    // The start moves to the last whole unit: the fraction carries over.
    if (!ended) start_ = now - (now - start_) % static_cast<pf::DWORD>(unitTime_);
    invalidate(view, dirty);
    return ended;
}

void AnimationUnitStep::playSoundCommand(UxAnimationArea& area) const {
    if (area.getLastCommand() != UxAnimationAreaData::kSoundEffect) return;
    EffectsServices::playEffectDirect(system_, area.getLastCommandParameter(), true, kSoundFullVolume,
                                      kSoundFullVolume);
    // Without this, the next settle would find the same command and play the sound again.
    area.clearLastCommand();
}

void AnimationUnitStep::invalidate(scobjLayerViewport* view, const FCRect& dirty) const {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr || dirty.isEmpty()) return;
    viewport->invalidateArea(layer_, dirty.getLeft(), dirty.getTop(), dirty.getWidth(), dirty.getHeight());
}
