// The desktop: one 32-bit framebuffer that stands for the whole screen, and
// the device contexts over it that GetDC hands out. Window contexts draw into
// it as well once windows exist (the window host shows it); without a host it
// lives in memory only, so screen contexts work headless.
#pragma once

#include "platform/gdi/Gdi.h"

namespace platform {

// The desktop's size: a common full-HD screen. The engine only asks the
// screen's context about its capabilities and draws its own windows, so the
// exact size matters to nobody but the host that shows it.
constexpr LONG kDesktopWidth = 1920;
constexpr LONG kDesktopHeight = 1080;

// The desktop framebuffer (0x00RRGGBB pixels, top row first), made on first
// use and kept for the life of the process. The screen's context makes it
// only when it first draws or is read.
FrameTarget desktopFrame();

// The context of a window's client area (drawing where the window is seen,
// see platform/windows/Painting.h); with a null window, the screen's, covering the
// whole desktop. Null for a handle that is not a live window. Every context
// from here is given back with ReleaseDC, which lists a window's visible
// client area as dirty for presentation.
HDC GetDC(HWND window);

// Deletes a context that GetDC handed out: 1 when it did, 0 for any other
// context (which is left alone) and for one already released.
int ReleaseDC(HWND window, HDC dc);

}  // namespace platform
