// Inside the layer: the pixels a window context draws into, its window's
// visible part of its top-level window's framebuffer.
#pragma once

#include <optional>

#include "platform/gdi/internal/GdiObjects.h"
#include "platform/gdi/internal/RegionShape.h"

namespace platform::detail {

class WindowSurface final : public gdi::ContextSurface {
public:
    // `paintArea` (client coordinates) narrows the visible part further;
    // `wholeWindow` makes the context's (0, 0) the window's corner and lets
    // it draw the frame as well (for the caption bar).
    WindowSurface(HWND window, std::optional<RegionShape> paintArea, bool wholeWindow = false)
        : window_(window), paintArea_(std::move(paintArea)), wholeWindow_(wholeWindow) {}

    Placement describe() override;
    gdi::PixelImage image(const Placement& placement) override;

    // The bounds of what the context may touch now, framebuffer coordinates,
    // and the framebuffer (null when the window is gone).
    std::shared_ptr<struct Framebuffer> frame(RECT& bounds);

private:
    HWND window_;
    std::optional<RegionShape> paintArea_;
    bool wholeWindow_;
};

// A new context over a window; null when the window is not live.
HDC createWindowContext(HWND window, std::optional<RegionShape> paintArea, bool wholeWindow = false);
// Lists what a window context may have touched as dirty.
void markContextDirty(HDC dc);

}  // namespace platform::detail
