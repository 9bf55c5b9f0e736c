// What the waits for a choice share: a load replay ended before the
// player is asked, and skipping stopped once the player has chosen.
#include "system/PelorinSystem.h"

void PelorinSystem::abortLoadMode(int time) {
    if (!isValidLoadIndex()) return;
    exitLoadMode(time);
    exec_.loadIndex = -1;
}

void PelorinSystem::skipCancelOnSelect() {
    if (UxAdvSystem::skipCancelOnSelect()) {
        if (SystemServices::LocalCtrl* ctrl = localCtrl()) ctrl->cnSkip(0, false);
        return;
    }
    if (isDoSkip() && checkExitSkip(true)) skipCancel();
}
