// The engine module's entries, as the scenario thread calls them by name in
// `resident`: "INIT_ENTRY" before the first scene, "EXCEPTION_ENTRY" when an
// exception escaped a scene, "EXIT_ENTRY" last. Each takes the scenario
// object and four values and answers 0; what they answer is not looked at.
//
// The start takes the language from the game's frame window, attaches the
// scenario to the engine manager with the game's register counts, makes
// the system object in its slot 0 and starts it with the game's settings,
// and tells the frame window it is ready; an escaped exception brings the
// system object back to a clean state; the end writes system register 0
// cleared and the font override, runs the exit action (269) and deletes
// the system object.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"

class FCScenario;

#define RESIDENT_ENTRY extern "C" __attribute__((visibility("default")))

// argument: the engine manager's start text (may be null).
RESIDENT_ENTRY int INIT_ENTRY(FCScenario* scenario, std::intptr_t argument, int, int, int);
RESIDENT_ENTRY int EXCEPTION_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int);
RESIDENT_ENTRY int EXIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int);

// What INIT_ENTRY reads from "Vantrel.ini": the [setting] sizes and names
// (CLASS with "EDIT" appended in an editor mode), the [editor] thumbnail
// width and the [option] switches. A missing file or key gives the
// default; numbers take "0x" and "0b".
struct ResidentSettings {
    static constexpr int kDefaultRegisters = 2048;
    static constexpr int kDefaultStringRegisters = 256;
    static constexpr int kDefaultSystemRegisters = 4096;
    static constexpr char kDefaultClass[] = "Vantrel";
    static constexpr char kNoEudc[] = "NULL";

    unsigned long systemVersion = 0;
    char className[257] = {};
    int registers = kDefaultRegisters;
    int stringRegisters = kDefaultStringRegisters;
    int systemRegisters = kDefaultSystemRegisters;
    // "res\" + EUDC, and whether it names a file (EUDC is not "NULL").
    FCString eudcPath;
    int eudc = 0;
    int thumbnailWidth = 120;
    // VOICE's first field (0: no voices) and its bit 0 (to initScenario).
    int voices = 0;
    unsigned long voiceFlags = 0;
    // VOICE bit 1, else WIDE_VOICE.
    bool voicePlacement = false;
    // -1: the game's own.
    int messageWait = -1;
    // [option] FLAGS with DB_AREA, EDITFRAME, flgDisableMovie,
    // flgStrictCgMode and CgModeOrgStart applied (each only for 0 or 1).
    unsigned long optionFlags = 0;
    FCString snapshot;
    int backlogValue = -1;
    FCString backlogText;
    int historyCount = 256;
    int historyBuffer = 0;
    unsigned long saveProtect = 0;
    FCString saveGuid;
    // [release] debug not 0: a debug run.
    bool debugRun = false;

    static ResidentSettings read(const char* iniPath, int editorMode);
    // snapshot's number: the settings are used when it is 0 or more.
    int snapshotNumber() const { return snapshot.toInt(); }
};

// The code page the game's frame window gave the engine (932 when there is
// no frame window).
unsigned int residentCodePage();
