#include "host/ScenarioAnimation.h"

#include "host/FCSCObjects.h"
#include "host/FCViewport.h"

namespace {

ScenarioAnimationCreators installedAnimationCreators;

}  // namespace

ScenarioAnimationCreators ScenarioAnimation::installCreators(const ScenarioAnimationCreators& creators) {
    const ScenarioAnimationCreators previous = installedAnimationCreators;
    installedAnimationCreators = creators;
    return previous;
}

const ScenarioAnimationCreators& ScenarioAnimation::creators() { return installedAnimationCreators; }

void ScenarioAnimationArea::linkWith(const ScenarioLink& link) {
    if (link.other != nullptr) {
        if (link.otherKind == FCSCType::kAnimationSurface) {
            relateSurface(*static_cast<FCSCAnimationSurface*>(link.other)->body());
            return;
        }
        if (link.otherKind == ScenarioAnimationSequence::kType) {
            relateSequence(*static_cast<ScenarioAnimationSequence*>(link.other));
            return;
        }
        if (link.otherKind == kType) {
            addLinkedArea(*static_cast<ScenarioAnimationArea*>(link.other));
            return;
        }
    }
    linkFromViewport(link);
}

void ScenarioAnimationArea::attachToViewport(FCVWin& viewport, int /*a*/) {
    setViewport(dynamic_cast<FCViewport*>(&viewport));
}
