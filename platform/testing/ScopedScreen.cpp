/*
 * Replaces the display list with a single primary monitor whose corner is at the origin, then sets
 * the taskbar. The destructor resets them in reverse order, passing an empty list for the
 * displays.
 */
#include "platform/testing/ScopedScreen.h"

#include "platform/windows/internal/Displays.h"

namespace platform::testing {

ScopedScreen::ScopedScreen(LONG width, LONG height, const RECT* taskbar, bool autoHide) {
    detail::Display display;
    display.name = "\\\\.\\DISPLAY1";
    display.bounds = RECT{0, 0, width, height};
    display.work = display.bounds;
    display.primary = true;
    display.desktop = detail::DisplayMode{width, height, 32, 60};
    display.modes.push_back(display.desktop);
    detail::setDisplays({display});
    setTaskbar(taskbar, autoHide);
}

ScopedScreen::~ScopedScreen() {
    setTaskbar(nullptr, false);
    detail::setDisplays({});
}

}  // namespace platform::testing
