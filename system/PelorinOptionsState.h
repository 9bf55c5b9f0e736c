// PelorinOptionsState: the system options and the small states the
// accessors of PelorinSystemOptions.cpp keep: the social posting word, the
// option flags, the saved quick-log and sound states, the previous talker,
// the flick, the key lock of the message wait, the scene asked for next,
// the message window's show count, the size parameters, the resource keys,
// the load masks and the panel pages.
#pragma once

#include <cstdint>

#include "adv/sound/SoundInfo.h"
#include "foundation/FCString.h"
#include "system/PelorinCryptKeys.h"
#include "system/PelorinLoadMasks.h"
#include "system/PelorinPanelSet.h"
#include "system/PelorinParam.h"

class PelorinOptionsState {
public:
    // The simple in-window log's saved state: none.
    static constexpr int kNoSavedQuickLog = -1;
    static constexpr int kDefaultFlickLength = 8;

    void setPrevTalker(int talker, std::uint32_t flags) {
        prevTalker = talker;
        prevTalkerFlags = flags;
    }
    // The message window's show count, which enterMessage and leaveMessage
    // keep: add gives the count after the change.
    int messageShowCount() const { return messageEnterDepth; }
    void setMessageShowCount(int count) { messageEnterDepth = count; }
    int addMessageShowCount(int delta) { return messageEnterDepth += delta; }

    std::uint32_t twFlags = 0;
    // Movies disabled (bit 0), strict CG mode (1), the CG mode's original
    // start (4); bits are only ever set.
    std::uint32_t systemOptionFlags = 0;
    int savedQuickLog = kNoSavedQuickLog;
    SoundInfo savedSoundInfo;
    // The previous talker (-1 none) and its flags.
    int prevTalker = -1;
    std::uint32_t prevTalkerFlags = 0;
    int flickLength = kDefaultFlickLength;
    int flickSound = -1;
    bool disableKey = false;
    FCString nextSceneName;
    int nextSceneWord = 0;
    int messageEnterDepth = 0;
    PelorinParam param;
    PelorinCryptKeys cryptKeys;
    PelorinLoadMasks loadMasks;
    PelorinPanelSet panelSet;
};
