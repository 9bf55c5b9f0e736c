/*
 * Plays a borrowed animation area: a tick works out the units due, steps the area by them and
 * settles the result, which also decides whether the effect is over.
 */
#include "effects/TmAsyncExtAnimation.h"

#include "animation/UxAnimationArea.h"
#include "foundation/FCRect.h"

TmAsyncExtAnimation::TmAsyncExtAnimation(int layer, UxAnimationArea* area, int unitTime, UxAdvSystem* system)
    : area_(area), units_(layer, unitTime, system) {}

TmAsyncExtAnimation::~TmAsyncExtAnimation() = default;

void TmAsyncExtAnimation::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(units_.layer(), false);
}

void TmAsyncExtAnimation::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (area_ == nullptr || getPhase() == -1) return;
    const AnimationUnitStep::Target target = units_.due(view, getPhase() == 0, now);
    // Set before the early return, so that later ticks pass false to due even if the first one had
    // nothing to step.
    setPhase(1);
    if (!target.exists()) return;
    FCRect dirty;
    if (units_.settle(view, *area_, dirty, AnimationUnitStep::stepArea(*area_, target, dirty), now)) {
        end();
        setPhase(-1);
    }
}
