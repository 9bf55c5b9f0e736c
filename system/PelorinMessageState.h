// PelorinMessageState: the system object's message state: the message
// engine's words, the previous talker, the pending link jump and the
// in-window history's colours (PelorinSystemMessage.cpp,
// PelorinSystemHitwait.cpp); the message and name areas and the frame's
// socket (PelorinSystemMessageArea.cpp); what the hidden window hid and the
// skip latch (PelorinSystemHideWindow.cpp); the font overrides and the
// areas' player colours (PelorinSystemFontOverride.cpp); the voice
// direction of the running messages (PelorinSystemVoiceDirection.cpp).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "host/HostRequests.h"
#include "platform/kernel/Types.h"
#include "system/LocalFontParam.h"
#include "system/PelorinVoiceDirection.h"

class FCVSurface;
class PelorinMessageParam;
class PelorinSystem;

class PelorinMessageState {
public:
    // A name area of the message window: its id, rectangle and the
    // picture drawn there while a name is shown.
    struct IntelligentNameAreaData {
        int id = -1;
        FCRect area;
        std::unique_ptr<FCVSurface> image;
        IntelligentNameAreaData();
        ~IntelligentNameAreaData();
    };

    explicit PelorinMessageState(PelorinSystem& system);
    ~PelorinMessageState();
    PelorinMessageState(const PelorinMessageState&) = delete;
    PelorinMessageState& operator=(const PelorinMessageState&) = delete;

    // The message window's show count, which enterMessage and leaveMessage
    // keep when they come with the message windows.
    int enterDepth = 0;
    // The message engine's two words: the last message's number and talker.
    int engineWords[2] = {-1, -1};
    // The previous talker (-1 none) and its flags.
    int prevTalker = -1;
    std::uint32_t prevTalkerFlags = 0;
    // A MESSAGE was skipped for its speaker and said so on stderr.
    bool skippedSpeakerSaid = false;
    // The pending link jump: a link of type 0 clicked during the wait.
    int linkJump = -1;
    pf::ULONG linkJumpFlags = 0;
    // The character whose name replaces "＄Ｎ" (-1 none).
    int replaceNameCharacter = -1;
    bool nameBgExpandSwitch = false;
    bool nameAsHistoryName = false;
    // The print-socket text of the last message placed by the script.
    FCString printSocketText;
    // The in-window history's text and edge colours (0x00BBGGRR; -1 the
    // message's own).
    pf::ULONG historyColour = 0xFFFFFFFF;
    pf::ULONG historyEdgeColour = 0xFFFFFFFF;

    std::vector<std::unique_ptr<PelorinMessageParam>> areas;
    std::vector<std::unique_ptr<IntelligentNameAreaData>> nameAreas;
    int balloonPlacement = 0;
    // -1 until the first messageFrame, which then always prepares.
    int frameSocket = -1;

    // The hidden layers with their kept levels, in the order hidden.
    FCNList<UxPairInt> hiddenLayers;
    pf::ULONG hideState = 0;
    bool skipLatch = false;

    FontOverrideMap fontOverride;
    // The player's colours of each message area, by area id.
    std::map<int, LocalFontParam> localFontParams;
    FCString defaultFontName;

    PelorinVoiceDirection voiceDirection;
};
