#include "host/ScenarioAnimation.h"

namespace {

ScenarioAnimationCreators installedAnimationCreators;

}  // namespace

ScenarioAnimationCreators ScenarioAnimation::installCreators(const ScenarioAnimationCreators& creators) {
    const ScenarioAnimationCreators previous = installedAnimationCreators;
    installedAnimationCreators = creators;
    return previous;
}

const ScenarioAnimationCreators& ScenarioAnimation::creators() { return installedAnimationCreators; }
