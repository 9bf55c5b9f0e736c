// Pictures that the platform thread scales onto a window with the GPU: the
// presentation path that stands where Direct3D 9 stood. SDL's accelerated
// renderer does the scaling, its software renderer where there is no GPU.
// A surface is drawn over its window's picture only where that window is
// visible, so its children, dialogs and anything else above it stay above.
// Textures lost with the renderer are uploaded again from the surface's own
// copy of the pixels.
#pragma once

#include <cstddef>

#include "platform/kernel/Geometry.h"
#include "platform/windows/Window.h"

namespace platform {

struct GpuSurfaceObject;
using HGPUSURFACE = GpuSurfaceObject*;

enum class GpuFilter { Nearest, Linear };

// The largest side of a surface.
constexpr LONG kMaxGpuSurfaceSide = 16384;

// A surface of width x height pixels, black, not shown yet, for a window (a
// child window or a top-level one). Null when the platform thread does not
// run (there is no GPU then), the window is not live, or a side is outside
// 1 .. kMaxGpuSurfaceSide.
HGPUSURFACE createGpuSurface(HWND window, LONG width, LONG height);

// Copies 0x00RRGGBB pixels into an area of the surface (null: all of it),
// cut to the surface. `rows` is the first row of the area, `pitch` the bytes
// from one row to the next (negative for rows stored bottom-up).
BOOL updateGpuSurface(HGPUSURFACE surface, const RECT* area, const void* rows, std::ptrdiff_t pitch);

// Shows the source area of the surface scaled onto the destination area
// (client coordinates of the window) with the filter, from the next refresh
// on, until presented again or destroyed.
BOOL presentGpuSurface(HGPUSURFACE surface, const RECT& source, const RECT& destination, GpuFilter filter);

// Stops showing the surface and ends the handle.
BOOL destroyGpuSurface(HGPUSURFACE surface);

}  // namespace platform
