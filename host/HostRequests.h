// HostRequests: the engine's requests to the game's host window, by their
// message numbers, and the records that some of them carry by pointer. A
// record stays the sender's: it waits in SendMessage until the host window
// has answered.
#pragma once

#include <cstdint>
#include <map>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCIdString.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCLayerViewport;

struct HostRequests {
    static constexpr pf::UINT kNameEntry = 1113;     // wParam: FCString[4], edited in place
    static constexpr pf::UINT kTextInput = 1114;     // wParam: TextInputRecord*
    static constexpr pf::UINT kMoviePlay = 1115;     // wParam: file, lParam: owner; or lParam: MoviePlayRequest*
    static constexpr pf::UINT kMovieStop = 1116;
    static constexpr pf::UINT kViewMaximize = 1117;
    static constexpr pf::UINT kViewRestore = 1118;
    static constexpr pf::UINT kViewQuery = 1119;     // wParam: bool*, lParam: int*
    static constexpr pf::UINT kActiveWindow = 1120;  // wParam: HWND*
    static constexpr pf::UINT kSoundEffectList = 0x8003;
    static constexpr pf::UINT kMovieClick = 0x8009;  // wParam 1 ended, 2 clicked
    static constexpr pf::UINT kHostRequest = 0x8014;
    // Sub-codes of kHostRequest.
    static constexpr pf::WPARAM kScenarioPath = 12345;
    static constexpr pf::WPARAM kScriptPosition = 12346;
    static constexpr pf::WPARAM kWatchTable = 12347;
    static constexpr pf::WPARAM kWatchRedraw = 12348;
};

// What kTextInput asks: the text typed over an area of the viewport.
struct TextInputRecord {
    // Flags: bits 0-3 the number of lines (0 counts as 1).
    static constexpr int kLinesMask = 0xF;
    static constexpr int kFixedPitch = 0x100;
    static constexpr int kAlternativeFace = 0x200;
    static constexpr int kBold = 0x400;

    FCLayerViewport* viewport = nullptr;  // the viewport that shows the input
    FCRect area;                          // in view coordinates
    FCString text;                        // the initial text in, the typed text out
    int limit = 0;                        // bytes; 0 or less: the host's default
    int fontHeight = 0;                   // pixels
    int flags = 0;
};

// kMoviePlay's record form, which the adventure system sends.
struct MoviePlayRequest {
    pf::HWND owner = nullptr;       // the main viewport's window
    FCString file;                  // the full path name
    std::int32_t volume = 192;      // 256: full volume
    std::uint32_t minimumTime = 0;  // ms during which a click does not stop it
    FCRect rectangle;               // empty: the whole host window
};

// The system object's font overrides (font name to the font used in its
// place), kept in the game's configuration by the manager window.
using FontOverrideMap = std::map<FCString, FCString>;

// The register watch: register number to its memo (the text) and its value
// as the engine last wrote it (the id). kWatchTable answers its address;
// whoever reads or writes the entries holds the lock, since the manager
// window adds and removes entries on its own thread.
struct WatchTable {
    FCCriticalSection lock;
    std::map<int, FCIdString> entries;
};
