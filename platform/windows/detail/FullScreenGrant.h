// Inside the layer: whether the desktop gives a real window the whole
// screen when SDL is asked for full screen. On X11 a window goes full
// screen only through the window manager; SDL reports the change as done
// even where no manager runs and the window keeps its size, so the desktop
// is asked itself before the switch.
#pragma once

#include <SDL.h>

#include "platform/kernel/Geometry.h"

namespace platform::detail {

// What the desktop tells of one real window.
struct FullScreenDesktop {
    // The desktop answers the questions below (X11); elsewhere SDL's word
    // stands.
    bool asked = false;
    // A window manager runs that takes requests for full screen (its
    // check window is named on the root window).
    bool managed = false;
    // The window's size as the display server has it now.
    SIZE size{0, 0};
};

// Asks the desktop about `window`; not asked where SDL does not run on X11.
FullScreenDesktop askFullScreenDesktop(SDL_Window* window);

// Whether the window will cover a display of `screen`'s size once it goes
// full screen: where a manager grants it, or where the window already has
// that size.
bool fullScreenGranted(const FullScreenDesktop& desktop, SIZE screen);

}  // namespace platform::detail
