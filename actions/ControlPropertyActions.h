// ControlPropertyActions: the stack of the on-screen controls' properties
// (344): pushed, popped, changed with or without a text, and the cancel of
// automatic reading and skipping on a selection.
#pragma once

#include "system/SystemServices.h"

class ControlPropertyActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action344(PelorinSystem& system, PelorinActionParams* params);
};
