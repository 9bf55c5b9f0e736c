// Inside the layer: the virtual key, PC scan code and extended-key flag of
// an SDL scan code, as a Windows keyboard reports that key.
#pragma once

#include <SDL.h>

#include "platform/kernel/Types.h"

namespace platform::detail {

struct KeyCode {
    int virtualKey = 0;  // 0: a key Windows has no virtual key for
    BYTE scanCode = 0;
    bool extended = false;
    // The left or right form of a modifier (VK_LSHIFT ...), 0 for others.
    int sidedKey = 0;
};

// The numeric keypad gives VK_NUMPAD0 .. VK_NUMPAD9 and VK_DECIMAL while Num
// Lock is on, the cursor keys (and VK_CLEAR for 5) while it is off.
KeyCode keyCodeOf(SDL_Scancode scancode, bool numLock);

}  // namespace platform::detail
