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
    if (getPhase() == 0) {
        units_.begin(now);
        setPhase(1);
    }
    const pf::DWORD steps = units_.due(now);
    if (steps == 0) return;
    const AnimationUnitStep::Target target = units_.target(view);
    if (!target.exists()) return;
    FCRect dirty;
    const bool ended = AnimationUnitStep::stepArea(*area_, target, steps, dirty);
    if (units_.settle(view, *area_, dirty, ended, now)) {
        end();
        setPhase(-1);
    }
}
