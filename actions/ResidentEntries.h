// The engine module's entries, as the scenario thread calls them by name in
// `resident`: "INIT_ENTRY" before the first scene, "EXCEPTION_ENTRY" when an
// exception escaped a scene, "EXIT_ENTRY" last. Each takes the scenario
// object and four values and answers 0; what they answer is not looked at.
//
// These are the least entries a game needs: the start makes the scenario
// object current, attaches it to the engine manager with the game's
// register counts and starts the system object of the run in its slot 0
// (its size parameters, the option flags into the engine manager's host
// block, the save protection, the frame window told the sub id); an
// escaped exception brings the system object back to a clean state; the
// end clears system register 0, ends and deletes the system object and
// forgets the scenario.
#pragma once

#include <cstdint>

class FCScenario;

#define RESIDENT_ENTRY extern "C" __attribute__((visibility("default")))

// argument: the engine manager's start text (may be null).
RESIDENT_ENTRY int INIT_ENTRY(FCScenario* scenario, std::intptr_t argument, int, int, int);
RESIDENT_ENTRY int EXCEPTION_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int);
RESIDENT_ENTRY int EXIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int);

// What INIT_ENTRY attaches with, from [setting] of "Vantrel.ini" in the
// current folder: CLASS (with "EDIT" appended in an editor mode), N_REG,
// N_STRREG, N_SYSREG, and EUDC (the user font is read unless it is
// "NULL").
struct ResidentSettings {
    static constexpr int kDefaultRegisters = 2048;
    static constexpr int kDefaultStringRegisters = 256;
    static constexpr int kDefaultSystemRegisters = 4096;

    char className[257] = {};
    int registers = kDefaultRegisters;
    int stringRegisters = kDefaultStringRegisters;
    int systemRegisters = kDefaultSystemRegisters;
    int eudc = 0;

    static ResidentSettings read(const char* iniPath, int editorMode);
};
