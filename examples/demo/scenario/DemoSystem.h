// The demo's system object: the least that a game's system object does
// around the adventure system for saving. It makes the save slots in the
// user-data folder with the counts of "Vantrel.ini" (225, 25 and 3 by
// default) and the system's title procedure, sets the save protection of
// [setting] SVDATA and GUID, and saves and loads the quick slot.
#pragma once

#include "adv/UxAdvSystem.h"

class DemoSystem : public UxAdvSystem {
public:
    DemoSystem(FCScenario& scenario, int width, int height) : UxAdvSystem(scenario, width, height) {}

    void initEntry(int) override {}
    int save(int, int, int) override { return 0; }
    int load(int, int, int) override { return 0; }
    bool isValidLoadIndex() const override { return false; }
    void printEngine(PE_PARAMS&) override {}

    // The slots and the protection, once.
    void prepareSaveData();
    bool quickSave(const char* memo) { return saveEngine(PelorinSaveDataControl::kQuick, 0, memo); }
    bool quickLoad() { return loadEngine(PelorinSaveDataControl::kQuick, 0); }
};
