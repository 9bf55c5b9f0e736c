// Inside the layer: the displays as the platform thread last read them from
// SDL (one 1920 x 1080 display without it), and the full-screen modes that
// programs asked for. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform::detail {

struct DisplayMode {
    LONG width = 0;
    LONG height = 0;
    DWORD bitsPerPixel = 32;
    DWORD frequency = 0;  // Hz, 0 when unknown

    bool operator==(const DisplayMode&) const = default;
};

struct Display {
    std::string name;  // "\\.\DISPLAY1" ...
    RECT bounds{0, 0, 0, 0};
    RECT work{0, 0, 0, 0};
    bool primary = false;
    DisplayMode desktop;             // the mode the desktop runs in
    std::vector<DisplayMode> modes;  // each once
    // The mode a program set for full screen; the bounds then have its size.
    std::optional<DisplayMode> fullScreen;
    int sdlIndex = -1;  // SDL's number of the display, -1 without SDL
};

std::vector<Display> displays();
// The platform thread's reading; an empty list goes back to the headless one.
// Full-screen modes set before stay with displays of the same name.
void setDisplays(std::vector<Display> list);
// Sets or (with none) clears the full-screen mode of a display by name;
// false for an unknown name.
bool setFullScreenMode(const std::string& name, std::optional<DisplayMode> mode);
// The primary display's bounds, and the bounds of all displays together.
RECT primaryBounds();
RECT virtualScreen();

// The display a context of CreateDCA stands for (by name; empty: the
// primary), and the current mode of a context's display (that of the
// primary for any other context). Entries of deleted contexts are dropped.
void bindContextDisplay(HDC dc, const std::string& name);
void unbindContextDisplay(HDC dc);
DisplayMode contextDisplayMode(HDC dc, bool* bound = nullptr);

// Whether the screen saver may start while the process runs.
bool screenSaverAllowed();
void setScreenSaverAllowed(bool allowed);

}  // namespace platform::detail
