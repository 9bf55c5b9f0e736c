// PelorinSystem: the system object of the script interpreter. For now only
// its title procedure of the save slots, which a system object installs in
// its PelorinSaveDataControl; the object itself comes with the interpreter.
#pragma once

class FCString;
class PelorinSaveDataControl;

class PelorinSystem {
public:
    PelorinSystem() = delete;

    // The title of a save slot: -1 for a slot that is not valid; otherwise
    // appends the slot number in three digits and a blank, then for an
    // empty slot "--/--/-- --:--:--" (0), for a used one its save time as
    // yy/mm/dd hh:mm:ss, seven blanks and the memo (1).
    static int createSaveTitleCallback(PelorinSaveDataControl* control, FCString& out, int kind, int slot);
};
