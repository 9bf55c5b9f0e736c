// Inside the layer: the framebuffer of one top-level window. Window device
// contexts draw into it under its lock, which is held for one drawing call
// at a time; what painting finished is listed as dirty for the presentation
// that shows the window.
#pragma once

#include <mutex>
#include <vector>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform::detail {

struct Framebuffer {
    std::mutex lock;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, top row first
    LONG width = 0;
    LONG height = 0;
    std::vector<RECT> dirty;    // areas finished since the last take

    // Lock held: a new size, keeping the pixels that still fit (black elsewhere).
    void resize(LONG newWidth, LONG newHeight);
    // Lock held: adds an area to the dirty list, cut to the buffer.
    void markDirty(const RECT& area);
};

}  // namespace platform::detail
