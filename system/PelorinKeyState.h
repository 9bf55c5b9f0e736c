// PelorinKeyState: the system object's key state: the key bindings and the
// keys that end a skip (PelorinSystemShortcut.cpp, PelorinSystemKeyAction.cpp,
// PelorinSystemButtons.cpp), the flick's length and sound, the message
// wait's key lock and the demo timer of the timed key waits
// (commands/TimeKeeperCommands.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "host/UxDemoTimer.h"
#include "system/PelorinShortcutParam.h"

class PelorinKeyState {
public:
    // The bindings by key word, in ascending order.
    using ShortcutMap = std::map<int, PelorinShortcutParam>;
    // The four stores and the flags word; a shortcut file is read into a
    // set of its own first.
    struct ShortcutSet {
        ShortcutMap keys;
        ShortcutMap longPushes;
        ShortcutMap flicks;
        PelorinShortcutParam rButton;
        std::uint32_t flags = 0;
    };
    // The keys bound to the skip action that end a skip: -1 first while
    // not yet collected, -2 collected and none found.
    static constexpr int kSkipKeys = 4;
    static constexpr int kSkipKeysUncollected = -1;
    static constexpr int kSkipKeysNone = -2;
    // The flick's length in pixels until the script sets one.
    static constexpr int kDefaultFlickLength = 8;

    // The skip keys, collected from the key bindings of the skip action
    // when they are not collected yet (up to kSkipKeys of them, in key
    // order; kSkipKeysNone first when none is bound).
    const std::array<int, kSkipKeys>& collectSkipKeys(int skipAction) {
        if (skipKeys[0] != kSkipKeysUncollected) return skipKeys;
        int found = 0;
        for (const auto& [key, binding] : shortcuts.keys) {
            if (found == kSkipKeys) break;
            if (binding.isValid() && binding.getAction() == skipAction) skipKeys[found++] = binding.key();
        }
        if (found == 0) skipKeys[0] = kSkipKeysNone;
        return skipKeys;
    }

    ShortcutSet shortcuts;
    std::array<int, kSkipKeys> skipKeys{-1, -1, -1, -1};
    // The flick: its length in pixels and its sound (-1 none).
    int flickLength = kDefaultFlickLength;
    int flickSound = -1;
    // While set, the message wait lets only a few keys end it.
    bool disableKey = false;
    UxDemoTimer timeKeeper;
};
