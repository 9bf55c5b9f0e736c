// ViewportScreenMode: what a layer viewport's screen-mode switch reads of a
// screen-mode record (the host fills it from its UxScreenMode).
#pragma once

#include <cstdint>

struct ViewportScreenMode {
    // The viewport's screen-mode value in a window and in full screen.
    std::int32_t windowMode = 0;
    std::int32_t fullScreenMode = 0;
    std::int32_t monitor = 0;
    // The picture size inside a full-screen mode; 0 is the whole screen.
    std::int32_t displayWidth = 0;
    std::int32_t displayHeight = 0;
    // The rectangle mapping of software scaling.
    bool rectMapping = false;
    // The texture filter index 0-4 of the GPU modes.
    std::int32_t filterIndex = 0;
};
