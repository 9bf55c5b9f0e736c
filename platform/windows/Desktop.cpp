// The desktop framebuffer and the screen's device contexts.
#include "platform/windows/Desktop.h"

#include "platform/windows/detail/WindowSurface.h"

#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

struct Desktop {
    std::mutex mutex;
    // Made by the first desktopFrame(), and then never resized: a context
    // that is only asked about its capabilities, as most screen contexts
    // are, needs no picture of the whole desktop.
    std::vector<DWORD> pixels;
    // Contexts handed out by GetDC and not yet released.
    std::unordered_set<HDC> screenContexts;
    // Held while a screen context draws.
    std::mutex drawing;
};

// Never destroyed: contexts may be released while the process winds down.
Desktop& desktop() {
    static Desktop* instance = new Desktop;
    return *instance;
}

// The screen context's pixels: the desktop framebuffer, made when the
// context first draws or is read.
class DesktopScreenSurface final : public gdi::ContextSurface {
public:
    Placement describe() override {
        const FrameTarget frame = desktopFrame();
        Placement placement;
        // The desktop lives as long as the process: nothing to keep alive.
        placement.owner = std::shared_ptr<void>(std::shared_ptr<void>(), frame.pixels);
        placement.mutex = &desktop().drawing;
        placement.clips = {frame.clip};
        return placement;
    }

    gdi::PixelImage image(const Placement& placement) override {
        gdi::PixelImage image;
        image.top = static_cast<BYTE*>(placement.owner.get());
        image.pitch = static_cast<std::ptrdiff_t>(kDesktopWidth) * 4;
        image.width = kDesktopWidth;
        image.height = kDesktopHeight;
        image.bitCount = 32;
        return image;
    }
};

HDC desktopScreenContext() {
    auto* dc = new DeviceContext(DeviceContext::Kind::Window);
    dc->surface = std::make_shared<DesktopScreenSurface>();
    return gdi::newContext(dc);
}

}  // namespace

FrameTarget desktopFrame() {
    Desktop& d = desktop();
    {
        std::lock_guard lock(d.mutex);
        if (d.pixels.empty()) d.pixels.assign(static_cast<std::size_t>(kDesktopWidth) * kDesktopHeight, 0);
    }
    FrameTarget target;
    target.pixels = reinterpret_cast<BYTE*>(d.pixels.data());
    target.pitch = kDesktopWidth * 4;
    target.width = kDesktopWidth;
    target.height = kDesktopHeight;
    target.clip = RECT{0, 0, kDesktopWidth, kDesktopHeight};
    return target;
}

HDC GetDC(HWND window) {
    HDC dc = window != nullptr ? detail::createWindowContext(window, std::nullopt) : desktopScreenContext();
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
