/*
 * Lets a device context draw into the part of a top-level window's framebuffer that its own window
 * shows. Where the window lies and what is visible is worked out under the tree lock each time it
 * is asked for, so a context follows moves, size changes and covering siblings. After drawing,
 * markContextDirty() marks the bounds of the visible part in the framebuffer and asks for a
 * refresh.
 */
#include "platform/windows/detail/WindowSurface.h"

#include "platform/windows/detail/Framebuffer.h"
#include "platform/windows/detail/PlatformThread.h"
#include "platform/windows/internal/WindowTree.h"

namespace platform::detail {
namespace {

// The placement of a window's context; tree lock held.
gdi::ContextSurface::Placement placementOf(const Window& window, const std::optional<RegionShape>& paintArea,
                                           bool wholeWindow) {
    gdi::ContextSurface::Placement placement;
    Window* root = rootOf(const_cast<Window*>(&window));
    if (root == nullptr || !root->frame) return placement;
    const POINT origin = frameOrigin(*root);
    const RECT outer = wholeWindow ? windowRectOnScreen(window) : clientRectOnScreen(window);
    // In framebuffer coordinates: for a captioned top-level window with a fixed frame, the client
    // area starts at (3, 26) and the whole window at (0, 0).
    placement.origin = POINT{outer.left - origin.x, outer.top - origin.y};
    RegionShape visible;
    // The whole-window case is limited to the framebuffer and the window's rectangle; it cuts out
    // neither children nor siblings.
    if (wholeWindow) {
        if (shownOnScreen(window)) visible.unite(RECT{0, 0, root->frame->width, root->frame->height});
        visible.intersect(RECT{placement.origin.x, placement.origin.y, placement.origin.x + outer.right - outer.left,
                               placement.origin.y + outer.bottom - outer.top});
    } else {
        visible = visibleClientRegion(window);
    }
    if (paintArea) {
        RegionShape area = *paintArea;
        area.offset(placement.origin.x, placement.origin.y);
        visible.intersect(area);
    }
    placement.owner = root->frame;
    // The mutex lives inside the framebuffer, so it is good only while the owner is held.
    placement.mutex = &root->frame->lock;
    placement.clips = visible.rects();
    return placement;
}

}  // namespace

gdi::ContextSurface::Placement WindowSurface::describe() {
    std::lock_guard<std::mutex> guard(treeMutex());
    const Window* w = findWindow(window_);
    if (w == nullptr) return Placement{};
    return placementOf(*w, paintArea_, wholeWindow_);
}

gdi::PixelImage WindowSurface::image(const Placement& placement) {
    auto* frame = static_cast<Framebuffer*>(placement.owner.get());
    gdi::PixelImage image;
    if (frame == nullptr || frame->pixels.empty()) return image;
    image.top = reinterpret_cast<BYTE*>(frame->pixels.data());
    image.pitch = static_cast<std::ptrdiff_t>(frame->width) * 4;
    image.width = frame->width;
    image.height = frame->height;
    image.bitCount = 32;
    return image;
}

std::shared_ptr<Framebuffer> WindowSurface::frame(RECT& bounds) {
    const Placement placement = describe();
    // The result is one rectangle around all clips; with separate pieces it also takes in the
    // covered pixels between them.
    RegionShape area;
    for (const RECT& r : placement.clips) area.unite(r);
    bounds = area.bounds();
    return std::static_pointer_cast<Framebuffer>(placement.owner);
}

HDC createWindowContext(HWND window, std::optional<RegionShape> paintArea, bool wholeWindow) {
    {
        // The lock ends before the context is made. The surface keeps the handle and looks it up
        // again at each use, so a window that goes in between gives an empty placement.
        std::lock_guard<std::mutex> guard(treeMutex());
        if (findWindow(window) == nullptr) return nullptr;
    }
    auto* dc = new DeviceContext(DeviceContext::Kind::Window);
    dc->surface = std::make_shared<WindowSurface>(window, std::move(paintArea), wholeWindow);
    return gdi::newContext(dc);
}

void markContextDirty(HDC dc) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr || context->kind != DeviceContext::Kind::Window) return;
    // The screen's contexts draw over the desktop, not a window.
    auto* surface = dynamic_cast<WindowSurface*>(context->surface.get());
    if (surface == nullptr) return;
    RECT bounds{};
    std::shared_ptr<Framebuffer> frame = surface->frame(bounds);
    if (!frame) return;
    {
        // The tree lock was released inside frame(), so this function does not hold the two locks
        // together.
        std::lock_guard<std::mutex> guard(frame->lock);
        frame->markDirty(bounds);
    }
    // A new picture is shown at once, not at the next timed refresh.
    requestRefresh();
}

}  // namespace platform::detail
