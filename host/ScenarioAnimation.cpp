/*
 * Routes a link request to the handler for the other object's kind, and passes whatever is not
 * handled here on to the viewport side.
 */
#include "host/ScenarioAnimation.h"

#include "host/FCSCObjects.h"
#include "host/FCViewport.h"

void ScenarioAnimationArea::linkWith(const ScenarioLink& link) {
    if (link.other != nullptr) {
        // static_cast checks nothing at run time, so each cast relies on the otherKind test before
        // it.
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
    // A window that is not an FCViewport makes the cast null, and setViewport receives that null.
    setViewport(dynamic_cast<FCViewport*>(&viewport));
}
