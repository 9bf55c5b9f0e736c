// The input router: where pointer and key input enters the window layer.
// The display thread calls it with what the real windows report; tests call
// it directly (platform/testing/WindowTesting.h). It never blocks: messages
// are posted to the queue of the thread that owns the target window.
#pragma once

#include "platform/Geometry.h"
#include "platform/Types.h"

namespace platform {

// A pointer message (WM_MOUSEMOVE, WM_xBUTTONDOWN/UP/DBLCLK, WM_MOUSEWHEEL)
// at a screen point; coordinates may be negative. Buttons update the key
// table first (VK_LBUTTON ...). The target is the capture window, else the
// deepest visible, enabled window under the point (none: dropped). The
// message carries client coordinates as signed 16-bit values and the
// button state (MK_ bits) in wParam; over a window's frame or caption the
// WM_NCxxx form goes instead, with the hit code in wParam and the screen
// point in lParam. WM_MOUSEWHEEL goes to the focus window with the turn
// (`wheelDelta`, multiples of 120) in the high word of wParam and the screen
// point in lParam. A move that follows a move not yet taken replaces it.
void routeMouse(UINT message, POINT screen, int wheelDelta = 0);

// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP for a virtual key: the
// key table is set first, then the message goes to the focus window (the
// active window when nothing has the focus; dropped when neither exists).
void routeKey(UINT message, int virtualKey, LPARAM keyData = 0);

// WM_CHAR with a code-page character (one byte, or a double-byte character
// as two messages, lead byte first) to the focus window.
void routeChar(UINT character);

// The pointer position (screen coordinates) as the router last saw it.
BOOL GetCursorPos(POINT* point);

}  // namespace platform
