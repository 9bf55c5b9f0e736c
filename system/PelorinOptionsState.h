// PelorinOptionsState: the system options and the small states the
// accessors of PelorinSystemOptions.cpp keep: the social posting word, the
// option flags, the saved quick-log and sound states, the scene asked for
// next, the size parameters, the resource keys, the load masks and the
// panel pages.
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

    std::uint32_t twFlags = 0;
    // Movies disabled (bit 0), strict CG mode (1), the CG mode's original
    // start (4); bits are only ever set.
    std::uint32_t systemOptionFlags = 0;
    int savedQuickLog = kNoSavedQuickLog;
    SoundInfo savedSoundInfo;
    FCString nextSceneName;
    int nextSceneWord = 0;
    PelorinParam param;
    PelorinCryptKeys cryptKeys;
    PelorinLoadMasks loadMasks;
    PelorinPanelSet panelSet;
};
