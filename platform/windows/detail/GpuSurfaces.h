// Inside the layer: the state of the GPU surfaces (platform/windows/GpuSurface.h),
// shared between their callers and the platform thread that uploads and
// draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/windows/GpuSurface.h"

namespace platform::detail {

struct GpuSurfaceState {
    std::mutex lock;  // everything below
    HWND window = nullptr;
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> pixels;
    std::vector<RECT> dirty;  // changed since the platform thread took them
    bool shown = false;
    RECT source{0, 0, 0, 0};
    RECT destination{0, 0, 0, 0};
    GpuFilter filter = GpuFilter::Nearest;
    std::uint64_t generation = 0;  // changes with every update and present
};

// Every live surface that is shown.
std::vector<std::shared_ptr<GpuSurfaceState>> shownGpuSurfaces();

}  // namespace platform::detail
