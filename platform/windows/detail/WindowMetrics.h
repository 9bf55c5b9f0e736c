// Inside the layer: the sizes of window frames, as GetSystemMetrics reports
// them (those of a common desktop theme at 96 dots per inch).
#pragma once

#include "platform/kernel/Types.h"

namespace platform::detail {

constexpr LONG kBorder = 1;
constexpr LONG kFixedFrame = 3;
constexpr LONG kSizeFrame = 4;
constexpr LONG kCaptionHeight = 23;
constexpr LONG kDefaultWidth = 640;
constexpr LONG kDefaultHeight = 480;
constexpr LONG kDragDistance = 4;
constexpr LONG kDoubleClickSize = 4;
// The most time between the two clicks of a double click (SDL's default).
constexpr UINT kDoubleClickTime = 500;
// The menu button of a window with a system menu: a square at the top-left
// corner of its client area (the desktop's decoration stands for the frame
// around it, and has no system-menu box of the window's own).
constexpr LONG kMenuButtonSize = 16;
// How long the pointer rests on the corner before the button is there, so
// that a click that comes with the pointer still reaches the window.
constexpr DWORD kMenuButtonRest = 400;
// How far from the button the pointer may be for the button to be drawn,
// so that the player sees where it is before resting on it.
constexpr LONG kMenuButtonNear = 32;

}  // namespace platform::detail
