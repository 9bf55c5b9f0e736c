// What the waits for a choice share: a load replay ended before the
// player is asked.
#include "system/PelorinSystem.h"

void PelorinSystem::abortLoadMode(int time) {
    if (!isValidLoadIndex()) return;
    exitLoadMode(time);
    exec_.loadIndex = -1;
}
