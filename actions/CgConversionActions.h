// CgConversionActions: action 291, the set-up of the CG and character
// conversion and of the relative character position table.
#pragma once

#include "system/SystemServices.h"

class CgConversionActions {
public:
    // The row of 291; null for any other id.
    static SystemServices::ActionRow row(int id);

    // 291, with the form feeds of s0 turned into line ends first: p0 0
    // loads s0 into table 1 (p1 not 0) or 0 and chooses register p3 for
    // it, set to 0 so that the conversion stays off until the game gives
    // the register a section; 1 sets mode p1's register to p2; 2 loads the
    // relative character position table from s0; other operations do
    // nothing. Answers kActionNothing.
    static int action291(PelorinSystem& system, PelorinActionParams* params);
};
