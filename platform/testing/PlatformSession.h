// Tests at level 1: the platform thread with one of SDL's video drivers that
// need no display ("dummy" or "offscreen"), input pushed as SDL events, and
// what the real windows show read back or written as PNG.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/testing/ScopedEnvironment.h"

namespace platform::testing {

// Starts the platform thread with that SDL video driver for its lifetime and
// ends it after. started() is false when SDL could not start it.
class PlatformSession {
public:
    explicit PlatformSession(const char* videoDriver);
    ~PlatformSession();
    PlatformSession(const PlatformSession&) = delete;
    PlatformSession& operator=(const PlatformSession&) = delete;

    bool started() const { return started_; }

    // Waits until the platform thread has handled what was pushed before
    // and has shown what the windows drew.
    static void sync();

private:
    ScopedEnvironment driver_;
    // SDL's software renderer, which every machine has: the GL drivers of
    // a machine without a display keep memory after they end.
    ScopedEnvironment renderer_;
    bool started_ = false;
};

// What the real window of a top-level window shows (see
// readPresentedFrame in the layer): 0x00RRGGBB, top row first.
bool readShownFrame(HWND topLevel, std::vector<DWORD>& pixels, LONG& width, LONG& height);

// How the real window of a top-level window stands: in full screen (on the
// desktop's resolution or a mode of its own), sizable by the player, and
// the size it shows. False when the window has no real window.
struct ShownWindowState {
    bool fullScreen = false;
    bool resizable = false;
    int width = 0;
    int height = 0;
};
bool readShownWindowState(HWND topLevel, ShownWindowState& state);

// Pushes a click of the left button (a press and a release, as SDL events)
// at the client point (x, y) of the real window of a top-level window; false
// when it has no real window or SDL refuses the events.
bool pushClick(HWND topLevel, int x, int y);

// Writes what the real window shows as an 8-bit RGB PNG; false when it has
// no real window or the file cannot be written.
bool writeShownFramePng(HWND topLevel, const std::string& path);

// Writes 0x00RRGGBB pixels (top row first) as an 8-bit RGB PNG.
bool writePixelsPng(const std::vector<DWORD>& pixels, LONG width, LONG height, const std::string& path);

}  // namespace platform::testing
