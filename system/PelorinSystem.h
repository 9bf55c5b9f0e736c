// PelorinSystem: the system object of the script interpreter, the one class
// derived from UxAdvSystem. So far it brings the title procedure of the
// save slots, which a system object installs in its
// PelorinSaveDataControl, and the voice notice to the main viewport; the
// interpreter's own work (the entry, saving and loading through the
// script, the print entry) comes with the interpreter and does nothing
// here yet.
#pragma once

#include "adv/UxAdvSystem.h"

class FCScenario;
class FCString;
class PelorinSaveDataControl;

class PelorinSystem : public UxAdvSystem {
public:
    // The voice-notify word's marks: a voice that carries the auto mode,
    // a voice for which environment voices duck.
    static constexpr std::int32_t kNotifyAutoMessage = 0x900000;
    static constexpr std::int32_t kNotifyEnvVoice = 0xA00000;

    PelorinSystem(FCScenario& scenario, int width, int height) : UxAdvSystem(scenario, width, height) {}

    // The title of a save slot: -1 for a slot that is not valid; otherwise
    // appends the slot number in three digits and a blank, then for an
    // empty slot "--/--/-- --:--:--" (0), for a used one its save time as
    // yy/mm/dd hh:mm:ss, seven blanks and the memo (1).
    static int createSaveTitleCallback(PelorinSaveDataControl* control, FCString& out, int kind, int slot);

    // The main viewport's voice-notify word: the channel with
    // kNotifyAutoMessage for reason bit 0 and kNotifyEnvVoice for any
    // other reason (PelorinSystemVoice.cpp).
    void startVoiceNotify(int channel, int reasons) override;

    // The interpreter's work, not built yet: nothing, and saving and
    // loading fail.
    void initEntry(int /*value*/) override {}
    int save(int /*a*/, int /*b*/, int /*c*/) override { return -1; }
    int load(int /*a*/, int /*b*/, int /*c*/) override { return -1; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS& /*params*/) override {}
};
