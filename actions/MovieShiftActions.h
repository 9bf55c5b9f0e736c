// MovieShiftActions: action 290, the movie shifters of the effect
// scheduler: a movie played in versions that a script register chooses.
#pragma once

#include "system/SystemServices.h"

class MovieShiftActions {
public:
    // The row of 290; null for any other id.
    static SystemServices::ActionRow row(int id);

    // 290: p0 0 sets shifter p1 from s0 ("register, offset, frame rate"),
    // 2 removes it, 1 changes its register by p2 (0 off, 1 on, 2 as it is,
    // -1 toggled) and controls the movie with the update mode p3 bits 0 to
    // 7; other operations do nothing. After 1 and 2, with p3 bit 8, the
    // follow-up action in s0 ("id.p0.p1.p2.p3.s0"; empty, "NULL" or with
    // "*": none) runs with the caller's flags, out, view and holder.
    // Answers kActionNothing.
    static int action290(PelorinSystem& system, PelorinActionParams* params);
};
