// The animation control, class "SysAnimate32": plays a small AVI clip
// (platform/movie/AviClip.h) on a window timer at the clip's own rate. It is a
// class of the layer like the other controls, driven by its messages by
// number, and tells its parent through WM_COMMAND (its id in the low word of
// wParam, ACN_START or ACN_STOP in the high word, the control in lParam).
#pragma once

#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Types.h"

namespace platform {

inline constexpr const char* ANIMATE_CLASSA = "SysAnimate32";

// Styles. Without ACS_CENTER the control takes the clip's size when a clip
// opens; with it the clip keeps its size in the middle of the control.
// ACS_TRANSPARENT draws the clip's background colour (that of the first
// frame's top-left pixel) in the background colour the parent sets on the
// context it gets with WM_CTLCOLORSTATIC. ACS_AUTOPLAY plays a clip without
// end from the moment it opens.
constexpr DWORD ACS_CENTER = 0x0001;
constexpr DWORD ACS_TRANSPARENT = 0x0002;
constexpr DWORD ACS_AUTOPLAY = 0x0004;
constexpr DWORD ACS_TIMER = 0x0008;

// ACM_OPENA: lParam a resource id (MAKEINTRESOURCEA) of the "AVI" resources
// of the module in wParam (0: the module the control was created with, or
// the program's when that is none), or a file name (a Windows path in the
// active code page); 0 closes the clip. Opening closes the clip before it
// and shows the first frame. TRUE when the clip opened (or closed).
constexpr UINT ACM_OPENA = WM_USER + 100;
// ACM_PLAY: wParam the times to play (-1 without end), lParam the first
// frame in the low word and the last in the high word (0xFFFF in the high
// word is the clip's last frame; 0xFFFF in the low word its first). FALSE
// without a clip or for a range outside it.
constexpr UINT ACM_PLAY = WM_USER + 101;
// ACM_STOP: stops where it is; the frame stays shown.
constexpr UINT ACM_STOP = WM_USER + 102;

constexpr WORD ACN_START = 1;
constexpr WORD ACN_STOP = 2;

}  // namespace platform
