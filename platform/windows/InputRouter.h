// The input router: where pointer and key input enters the window layer.
// The platform thread calls it with what SDL reports for the real windows
// (platform/windows/detail/SdlInput.cpp); tests call it directly, at windows
// of their own (platform/testing/TestWindow.h), or push SDL events through
// the platform thread (platform/testing/PlatformSession.h). It never blocks:
// messages are posted to the queue of the thread that owns the target
// window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform {

// A pointer message (WM_MOUSEMOVE, WM_xBUTTONDOWN/UP/DBLCLK, WM_MOUSEWHEEL)
// at a screen point; coordinates may be negative. Buttons update the key
// table first (VK_LBUTTON ...). A double click reaches a window whose class
// lacks CS_DBLCLKS as a press. When the pointer comes to another window or
// part of one, and at every press, WM_SETCURSOR (the window, the hit code
// and the message) goes first. The target is the capture window, else the
// deepest visible, enabled window under the point (none: dropped). The
// message carries client coordinates as signed 16-bit values and the
// button state (MK_ bits) in wParam; over a window's frame or caption the
// WM_NCxxx form goes instead, with the hit code in wParam and the screen
// point in lParam. WM_MOUSEWHEEL goes to the focus window with the turn
// (`wheelDelta`, multiples of 120) in the high word of wParam and the screen
// point in lParam. A move that follows a move not yet taken replaces it.
// A press outside the active window (not to the capture) activates as on
// Windows: before the window's thread takes the press, the window gets
// WM_MOUSEACTIVATE (its top-level window; the hit code and the press) and,
// unless it answers MA_NOACTIVATE or MA_NOACTIVATEANDEAT, its top-level
// window becomes active and takes the focus through WM_ACTIVATE, so that
// keys and the wheel follow; with an ...EAT answer the press is dropped.
void routeMouse(UINT message, POINT screen, int wheelDelta = 0);

// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP for a virtual key: the
// key table is set first, then the message goes to the focus window (the
// active window when nothing has the focus; dropped when neither exists).
void routeKey(UINT message, int virtualKey, LPARAM keyData = 0);

// WM_CHAR with a code-page character (one byte, or a double-byte character
// as two messages, lead byte first) to the focus window.
void routeChar(UINT character);

// WM_IME_CHAR with a double-byte character (lead byte in the high byte) to
// the focus window; its default processing gives two WM_CHAR.
void routeImeChar(UINT character);

// Files dropped at a screen point (absolute host paths, UTF-8): the deepest
// window there, or the nearest of its ancestors, that accepts files
// (DragAcceptFiles) gets WM_DROPFILES with a drop handle
// (platform/windows/DragDrop.h) as wParam. Files whose names the active code page
// cannot write are left out; nothing happens when no window takes them.
void routeDrop(const std::vector<std::string>& hostPaths, POINT screen);

// The pointer position (screen coordinates) as the router last saw it.
BOOL GetCursorPos(POINT* point);

// Moves the pointer: the router sees a move to the point (WM_MOUSEMOVE to
// whatever lies there), and the real pointer follows only when the point
// lies inside our window that has the keyboard focus.
BOOL SetCursorPos(int x, int y);

constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;

// Synthesised pointer input through the router: a move (relative, or with
// MOUSEEVENTF_ABSOLUTE 0..65535 across the primary screen; the real pointer
// follows as for SetCursorPos), then the buttons, then the wheel (`data` is
// the signed turn, multiples of 120).
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, std::uintptr_t extraInfo);

}  // namespace platform
