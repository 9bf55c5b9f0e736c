// DisplayActions: the actions on the game screen and its window: the
// screen aspect asked of the frame window (258), the valid area of the
// game screen (257), holding back and releasing the main viewport's drawing
// (271) and the game's own mouse cursor (334, 337).
#pragma once

#include "system/SystemServices.h"

class DisplayActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // 257: p0 0, the valid area (0, 0)-(p1, p2) normalised; 1, its height
    // from the aspect p1 : p2; 2, "x,y,width,height" of s0 when width and
    // height are above 0.
    static int action257(PelorinSystem& system, PelorinActionParams* params);
    // 258: the frame window's screen aspect request with p0.
    static int action258(PelorinSystem& system, PelorinActionParams* params);
    // 271 on the main viewport: p0 -1 locks when not locked, else releases
    // once; -2 releases every lock held; 0 releases one (none when none is
    // held); 1 locks once. Releases show what changed with effect 1.
    static int action271(PelorinSystem& system, PelorinActionParams* params);
    // 334: s0 ("*": none) names the cursor file, used at once while the
    // game's own cursor is on (system flag 3).
    static int action334(PelorinSystem& system, PelorinActionParams* params);
    // 337: p0 0, the system's cursor and flag 3 cleared; else the named
    // cursor file (the system's without one) and flag 3 set.
    static int action337(PelorinSystem& system, PelorinActionParams* params);
};
