// ScriptFlowActions: small actions that steer the script or set texts of
// the system object. A delayed action for the next click wait (51), a call
// of a script block (56), the entry names (89), the scenario key of later
// loads (95), a text for the game's frame window (96), the default font
// name (97), the ruby lines' fade (342), and the plain answers of 80 and
// 90.
#pragma once

#include "system/SystemServices.h"

class ScriptFlowActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // The frame window's request that takes 96's text, and the engine
    // message written when the frame refuses it.
    static constexpr int kTolmaqText = 770;
    static constexpr int kRefusedTextMessage = 16;

    static int action051(PelorinSystem& system, PelorinActionParams* params);
    static int action056(PelorinSystem& system, PelorinActionParams* params);
    static int action089(PelorinSystem& system, PelorinActionParams* params);
    static int action095(PelorinSystem& system, PelorinActionParams* params);
    static int action096(PelorinSystem& system, PelorinActionParams* params);
    static int action097(PelorinSystem& system, PelorinActionParams* params);
};
