// The shell's application bars: what a program asks about the taskbar. There
// is no taskbar of the desktop here; the layer answers from a taskbar that is
// set (tests set one), and without one says that there is none.
#pragma once

#include <cstdint>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform {

struct APPBARDATA {
    DWORD cbSize;  // sizeof(APPBARDATA)
    HWND hWnd;
    UINT uCallbackMessage;
    UINT uEdge;
    RECT rc;
    LPARAM lParam;
};

// Messages.
constexpr DWORD ABM_GETSTATE = 0x00000004;
constexpr DWORD ABM_GETTASKBARPOS = 0x00000005;

// States (ABM_GETSTATE).
constexpr UINT ABS_AUTOHIDE = 0x0000001;
constexpr UINT ABS_ALWAYSONTOP = 0x0000002;

// Edges.
constexpr UINT ABE_LEFT = 0;
constexpr UINT ABE_TOP = 1;
constexpr UINT ABE_RIGHT = 2;
constexpr UINT ABE_BOTTOM = 3;

// ABM_GETSTATE: the taskbar's state bits (ABS_ALWAYSONTOP, with
// ABS_AUTOHIDE when it hides itself; 0 without a taskbar).
// ABM_GETTASKBARPOS: fills rc with the taskbar's rectangle (screen
// coordinates) and uEdge with the screen edge it sits on; FALSE, the record
// unchanged, without a taskbar. Any other message, or no record: 0.
std::uintptr_t SHAppBarMessage(DWORD message, APPBARDATA* data);

// The taskbar the answers come from: its rectangle on the screen and
// whether it hides itself; a null rectangle removes it (the start state).
void setTaskbar(const RECT* rect, bool autoHide);

}  // namespace platform
