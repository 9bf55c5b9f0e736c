// ActionForwards: the actions that only answer a fixed code or set some
// values and run another action (the menu and key shortcuts of older
// games: 000-015, 031-034, 040-047, 050, 098, 180-189, 370).
#pragma once

#include "system/SystemServices.h"

class ActionForwards {
public:
    // The row of a forwarding id; null for any other id.
    static SystemServices::ActionRow row(int id);

    // 186: p0 above 0 turns voice placement off (system flag 1), 0 turns
    // it on, below 0 toggles it. 187: voice placement off. Both answer
    // PelorinSystem::kActionNothing.
    static int action186(PelorinSystem& system, PelorinActionParams* params);
    static int action187(PelorinSystem& system, PelorinActionParams* params);
};
