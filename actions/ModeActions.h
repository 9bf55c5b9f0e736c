// ModeActions: the play modes and the player's switches. The property
// pages of local controls 0 to 7 (130-137), window and full screen (142,
// 169, 170), auto and skip (143, 144, 163-166), the default skip mode (145,
// 167, 168), the local flags of the backlog, the simple log, scaling, the
// swapped buttons and the voice (146-149, 152, 171-178), recording (150),
// save and load permissions (151), the game's cursor, cursor movement,
// flicks and long presses (153-155), the waiting indicator (159, 160),
// writing the system registers (161), hiding the window (162) and loading
// the latest save (179).
#pragma once

#include "system/SystemServices.h"

class ModeActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // 151's request word from p0 and p1: 0x22 for p0 1, p1's low 16 bits
    // for p0 -1, else 0x11.
    static int permissionRequest(int p0, int p1);
    // The pause after switching skip on from a wait that ends (144, 165).
    static constexpr unsigned kSkipStartPause = 300;

    static int action143(PelorinSystem& system, PelorinActionParams* params);
    static int action144(PelorinSystem& system, PelorinActionParams* params);
    static int action150(PelorinSystem& system, PelorinActionParams* params);
    static int action151(PelorinSystem& system, PelorinActionParams* params);
    static int action163(PelorinSystem& system, PelorinActionParams* params);
    static int action164(PelorinSystem& system, PelorinActionParams* params);
    static int action165(PelorinSystem& system, PelorinActionParams* params);
    static int action166(PelorinSystem& system, PelorinActionParams* params);
};
