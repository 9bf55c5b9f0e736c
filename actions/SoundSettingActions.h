// SoundSettingActions: the actions bound to the sound controls of a
// configuration view: per kind of sound a volume slider, a mute toggle
// and a test toggle that plays a sample (music 062, ambient sound 063,
// sound effects 064, voices per character 065, ambient voices 071, movies
// 072), the linked voice sliders (068), one character's voice slider
// (069), the voice master volume (073) and the voice panel (079).
// The control item is the view's select item named by p0; its flag word
// (p1) says what it is: bit 0 the volume slider, bit 1 the mute toggle,
// bit 2 the test toggle, bits 6-7 the slider's conversion, bit 8 a variant
// of the action. Without a view, or when p0 names no item of the view, an
// action does nothing; each answers 4096 (079 4102).
#pragma once

#include <vector>

#include "system/SystemServices.h"

class SoundSettingActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // A slider's value by bits 6-7 of the flag word: 0 unchanged, 1 a
    // percent of 256, 2 an inverted percent, both rounded half up.
    static int applyPercent(int value, int flags);
    // The numbers of a "."-separated list, blanks skipped, duplicates
    // dropped, at most 256 of them.
    static std::vector<int> numberList(const char* text);

    static int action062(PelorinSystem& system, PelorinActionParams* params);
    static int action063(PelorinSystem& system, PelorinActionParams* params);
    static int action064(PelorinSystem& system, PelorinActionParams* params);
    static int action065(PelorinSystem& system, PelorinActionParams* params);
    static int action068(PelorinSystem& system, PelorinActionParams* params);
    static int action069(PelorinSystem& system, PelorinActionParams* params);
    static int action071(PelorinSystem& system, PelorinActionParams* params);
    static int action072(PelorinSystem& system, PelorinActionParams* params);
    static int action073(PelorinSystem& system, PelorinActionParams* params);
    static int action079(PelorinSystem& system, PelorinActionParams* params);
};
