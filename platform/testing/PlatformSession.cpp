/*
 * Runs the platform layer on a display-less SDL driver and lets tests click in its real windows
 * and look at them. A session must have started before the window functions find anything: they
 * map a top-level window to its SDL window id, where 0 means there is none. Frames are read back
 * as pixels and can go on to the PNG writer.
 */
#include "platform/testing/PlatformSession.h"

#include <SDL.h>
#include <png.h>

#include <cstdint>

#include "platform/windows/Platform.h"
#include "platform/windows/detail/PlatformThread.h"

namespace platform::testing {

// Both variables are set by the member initializers, before init() in the body, so that SDL finds
// them when it starts.
PlatformSession::PlatformSession(const char* videoDriver)
    : driver_("SDL_VIDEODRIVER", videoDriver), renderer_("SDL_RENDER_DRIVER", "software") {
    started_ = init();
}

// The body runs before the members are destroyed, so the platform ends while its driver settings
// still stand.
PlatformSession::~PlatformSession() { shutdown(); }

void PlatformSession::sync() { detail::syncPlatformThread(); }

bool readShownFrame(HWND topLevel, std::vector<DWORD>& pixels, LONG& width, LONG& height) {
    return detail::readPresentedFrame(topLevel, pixels, width, height);
}

bool readShownWindowState(HWND topLevel, ShownWindowState& state) {
    const std::uint32_t id = detail::realWindowId(topLevel);
    if (id == 0) return false;
    bool found = false;
    // The window is looked up on the platform thread by id, since it may have gone since the id
    // was read. The lambda writes to this function's locals, so the call has to finish before
    // found is returned.
    detail::callOnPlatformThread([&] {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window == nullptr) return;
        const Uint32 flags = SDL_GetWindowFlags(window);
        state.fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        state.resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
        SDL_GetWindowSize(window, &state.width, &state.height);
        found = true;
    });
    return found;
}

bool pushClick(HWND topLevel, int x, int y) {
    const std::uint32_t id = detail::realWindowId(topLevel);
    if (id == 0) return false;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = id;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = 1;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        // SDL answers 1 for a queued event, 0 for a filtered one and a negative value for an
        // error. If only the release is refused, the press is already queued.
        if (SDL_PushEvent(&event) != 1) return false;
    }
    return true;
}

bool writeShownFramePng(HWND topLevel, const std::string& path) {
    std::vector<DWORD> pixels;
    LONG width = 0;
    LONG height = 0;
    return readShownFrame(topLevel, pixels, width, height) && writePixelsPng(pixels, width, height, path);
}

bool writePixelsPng(const std::vector<DWORD>& pixels, LONG width, LONG height, const std::string& path) {
    // The signs are checked first, because a negative size cast to size_t would become huge.
    // Surplus pixels are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<BYTE> rows;
    rows.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
        // Each cast keeps the low byte, so 0x00112233 becomes 0x11, 0x22, 0x33.
        rows.push_back(static_cast<BYTE>(pixels[i] >> 16));
        rows.push_back(static_cast<BYTE>(pixels[i] >> 8));
        rows.push_back(static_cast<BYTE>(pixels[i]));
    }
    // The row stride of 0 tells libpng that the rows are packed without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

}  // namespace platform::testing
