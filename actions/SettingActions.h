// SettingActions: the actions that read and change the settings kept in
// system registers and flags (transition times, auto-message waits,
// volumes, movie settings, message colours), the local and system flags,
// and the scenario, system and string registers themselves: queries
// 200-224 and 226 (each fills the caller's out value), setters 198, 199,
// 247, 270, 301-313, 328-330, 335, 339-341, 346, 348, 360, and the
// register arithmetic of 298-300, and the long-push and flick settings
// 156 and 157 (mode p0: 0 the time or length, 1 a binding, 2 the
// switches). Configuration layouts bind their sliders and toggles to them.
#pragma once

#include "system/SystemServices.h"

class SettingActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // The value query id (200-224, 226) gives; 0 for another id.
    static int queryValue(PelorinSystem& system, int id, const PelorinActionParams& params);

    // 298: out = (p0 - p2) * p1 / (p3 - p2), 0 when p2 = p3; in 64 bits,
    // clamped to int.
    static int sliderToValue(int p0, int p1, int p2, int p3);
    // 299: p0 mapped from 0..p1 onto p2..p3 with the quotient rounded up
    // (towards plus infinity, also when negative); p3 when p1 is 0 or p0.
    static int valueToRange(int p0, int p1, int p2, int p3);

    static int action156(PelorinSystem& system, PelorinActionParams* params);
    static int action157(PelorinSystem& system, PelorinActionParams* params);
    static int action298(PelorinSystem& system, PelorinActionParams* params);
    static int action299(PelorinSystem& system, PelorinActionParams* params);
    static int action300(PelorinSystem& system, PelorinActionParams* params);
    static int action339(PelorinSystem& system, PelorinActionParams* params);
    static int action346(PelorinSystem& system, PelorinActionParams* params);
    static int action360(PelorinSystem& system, PelorinActionParams* params);
};
