// PelorinActionState: the action dispatch's state (PelorinSystemAction.cpp):
// the action table, the depth of the actions from data under way, and what
// the actions keep for the system object.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "system/SystemServices.h"

class PelorinActionState {
public:
    static constexpr int kActionSlots = 400;
    // What the actions keep for this system object: action 253's text and
    // action 380's start and lap ticks.
    struct ActionKept {
        FCString text;
        pf::DWORD start = 0;
        pf::DWORD lap = 0;
    };

    bool isFromData() const { return fromDepth > 0; }
    // The row of a valid id.
    SystemServices::ActionRow row(int aid) const { return table[aid]; }

    ActionKept kept;
    // The action table (null until createActionTable).
    SystemServices::ActionRow table[kActionSlots] = {};
    int fromDepth = 0;
};
