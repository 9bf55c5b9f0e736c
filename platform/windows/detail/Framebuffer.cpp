/*
 * Keeps a window's pixels and dirty list in step: a resize recopies rows and cuts the listed
 * areas, and new areas are cut to the same bounds.
 */
#include "platform/windows/detail/Framebuffer.h"

#include <algorithm>

#include "platform/gdi/internal/RegionShape.h"

namespace platform::detail {

void Framebuffer::resize(LONG newWidth, LONG newHeight) {
    // A negative size would become a huge count in the size_t cast.
    newWidth = std::max<LONG>(newWidth, 0);
    newHeight = std::max<LONG>(newHeight, 0);
    if (newWidth == width && newHeight == height) return;
    std::vector<DWORD> next(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), 0);
    const LONG keepWidth = std::min(width, newWidth);
    const LONG keepHeight = std::min(height, newHeight);
    for (LONG y = 0; y < keepHeight; ++y) {
        // Source rows are width apart, target rows newWidth, so width may change only after this
        // loop.
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, keepWidth,
                    next.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    }
    pixels = std::move(next);
    width = newWidth;
    height = newHeight;
    for (RECT& r : dirty) r = intersectRects(r, RECT{0, 0, width, height});
    std::erase_if(dirty, [](const RECT& r) { return isEmptyRect(r); });
}

void Framebuffer::markDirty(const RECT& area) {
    const RECT cut = intersectRects(area, RECT{0, 0, width, height});
    if (isEmptyRect(cut)) return;
    // A new area that holds or is held by a listed one replaces or joins it.
    for (RECT& r : dirty) {
        if (cut.left >= r.left && cut.top >= r.top && cut.right <= r.right && cut.bottom <= r.bottom) return;
    }
    // Areas that only partly overlap both stay, so a taker may meet the same pixel twice.
    std::erase_if(dirty, [&](const RECT& r) {
        return r.left >= cut.left && r.top >= cut.top && r.right <= cut.right && r.bottom <= cut.bottom;
    });
    dirty.push_back(cut);
}

}  // namespace platform::detail
