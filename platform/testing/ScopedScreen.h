// A screen of a chosen size for a test: the primary (and only) display gets
// that size, with an optional taskbar; both go back to the headless ones
// (one 1920 x 1080 display, no taskbar) when the object ends.
#pragma once

#include "platform/system/AppBar.h"
#include "platform/kernel/Geometry.h"

namespace platform::testing {

class ScopedScreen {
public:
    ScopedScreen(LONG width, LONG height, const RECT* taskbar = nullptr, bool autoHide = false);
    ~ScopedScreen();
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;
};

}  // namespace platform::testing
