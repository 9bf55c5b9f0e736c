// PelorinScenarioState: the loaded scenario and what the loader reads it
// with: the record array of the main file and its includes, the version of
// the last load, the scenario's name, the game folder, the keys of the
// cipher, the sub id, the game's system version and the user-defined entry
// names. The loader (PelorinSystemLoad.cpp) and the load errors and entry
// names (PelorinSystemErrors.cpp) keep it; other topics read it through the
// system's getters.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "system/CMD_DATA.h"

class PelorinScenarioState {
public:
    // The user-defined entries: 0 quit, 1 the title, 2 an aborted demo.
    static constexpr int kEntryNames = 8;

    bool isLoaded() const { return liteRecords != nullptr; }
    // Entry name n exactly as given, an empty one too; an index outside 0
    // to 7 does nothing.
    void putEntryName(int index, const FCString& name) {
        if (index >= 0 && index < kEntryNames) entryNames[index] = name;
    }

    // The records of the main file and its includes, their records after
    // its own; null while no scenario is loaded.
    std::unique_ptr<CMD_DATA[]> liteRecords;
    int liteRecordCount = 0;
    // 3 after every load, 0 before the first.
    int liteVersion = 0;
    FCString currentScenarioName;
    // The game's folder, ending with a backslash.
    FCString gameFolder;
    // The key later loads decipher with, and the engine's own.
    std::uint32_t scenarioKey = 0;
    std::uint32_t engineScenarioKey = 0;
    std::uint32_t subId = 0;
    // The game's [setting] SYSVER.
    pf::DWORD systemVersion = 0;
    FCString entryNames[kEntryNames];
};
