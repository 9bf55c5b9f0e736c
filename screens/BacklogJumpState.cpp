/*
 * Makes, finds and empties the backlog state reached through the system object; destruction and an
 * explicit release share one path.
 */
#include "screens/BacklogJumpState.h"

#include "host/scobjPrintArea.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"

BacklogJumpState::BacklogJumpState() = default;

BacklogJumpState::~BacklogJumpState() { release(); }

std::unique_ptr<SystemServices::JumpBacklogState> BacklogJumpState::make() {
    return std::make_unique<BacklogJumpState>();
}

BacklogJumpState* BacklogJumpState::of(PelorinSystem& system) {
    // The downcast is unchecked, so the state held there must be a BacklogJumpState, as make()
    // builds; null stays null.
    return static_cast<BacklogJumpState*>(system.jumpBacklogState());
}

const BacklogJumpState* BacklogJumpState::of(const PelorinSystem& system) {
    return of(const_cast<PelorinSystem&>(system));
}

void BacklogJumpState::release() {
    off.reset();
    on.reset();
    voiceMark.reset();
    voiceMarkLayer = 0;
    lastIndex = 0;
    rowCount = 0;
    releaseArea();
    rows.clear();
}

void BacklogJumpState::releaseArea() {
    // Has to come before the reset, which destroys the object; a repeated call finds null and
    // skips it.
    if (area != nullptr) area->release();
    area.reset();
}
