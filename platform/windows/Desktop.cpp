// The desktop framebuffer and the screen's device contexts.
#include "platform/windows/Desktop.h"

#include "platform/windows/detail/WindowSurface.h"

#include <mutex>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

struct Desktop {
    std::vector<DWORD> pixels;
    std::mutex mutex;
    // Contexts handed out by GetDC and not yet released.
    std::unordered_set<HDC> screenContexts;
};

// Never destroyed: contexts may be released while the process winds down.
Desktop& desktop() {
    static Desktop* instance = [] {
        auto* d = new Desktop;
        d->pixels.assign(static_cast<std::size_t>(kDesktopWidth) * kDesktopHeight, 0);
        return d;
    }();
    return *instance;
}

}  // namespace

FrameTarget desktopFrame() {
    Desktop& d = desktop();
    FrameTarget target;
    target.pixels = reinterpret_cast<BYTE*>(d.pixels.data());
    target.pitch = kDesktopWidth * 4;
    target.width = kDesktopWidth;
    target.height = kDesktopHeight;
    target.clip = RECT{0, 0, kDesktopWidth, kDesktopHeight};
    return target;
}

HDC GetDC(HWND window) {
    HDC dc = window != nullptr ? detail::createWindowContext(window, std::nullopt) : createFrameDC(desktopFrame());
    if (dc == nullptr) return nullptr;
    Desktop& d = desktop();
    std::lock_guard lock(d.mutex);
    d.screenContexts.insert(dc);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    Desktop& d = desktop();
    {
        std::lock_guard lock(d.mutex);
        if (d.screenContexts.erase(dc) == 0) return 0;
    }
    detail::markContextDirty(dc);
    DeleteDC(dc);
    return 1;
}

}  // namespace platform
