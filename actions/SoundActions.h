// SoundActions: the sound and voice actions of keys, configuration
// layouts and the scenario: the saved sound state (192-194), voices
// stopped (195), music under voices (240), the last message voice
// replayed (259), the sound file cache (267), the mute-all switch (268),
// the volumes of music, ambient sound and sound effects set directly,
// stepped, scaled or read from a slider (315-317), voice volumes and
// mutes (318, 327), test sounds (319-321, 323), the mutes (324-326), the
// system sound effects (331-333) and the ambient voices' volume (336).
#pragma once

#include "system/SystemServices.h"

class SoundActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // A slider's value by the conversion word of actions 315-317: bits 0
    // to 15 the conversion (0 none, 1 percent, 2 inverted percent), bits
    // 16 to 31 the full scale; a percent rounds half up.
    static int convertSlider(int value, int conversion);

    // The scenario's mute-all switch toggled (p0 0), set (1) or cleared
    // (2); with p1 bit 0, when it changed, control p2 of the panel shows it.
    static int action268(PelorinSystem& system, PelorinActionParams* params);
    static int action315(PelorinSystem& system, PelorinActionParams* params);
    static int action316(PelorinSystem& system, PelorinActionParams* params);
    static int action317(PelorinSystem& system, PelorinActionParams* params);
    static int action324(PelorinSystem& system, PelorinActionParams* params);
    static int action331(PelorinSystem& system, PelorinActionParams* params);
};
