// Start-up of the platform thread: the one thread that talks to SDL (video,
// events), owns the real windows, pumps their events into the input router
// and presents what the logical windows drew. Every other thread reaches it
// through a queue and it never waits for them, so nothing the engine does can
// stall what the player sees and does.
//
// Without it (the layer's level 0, as in most tests) windows, drawing and
// input live in memory only and are driven through the input router.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// Starts the platform thread. SDL picks its video driver as usual
// (SDL_VIDEODRIVER chooses one, "dummy" and "offscreen" need no display).
// False, and the layer stays at level 0, when SDL's video cannot start or
// SDL fell back to a driver without a display that SDL_VIDEODRIVER did not
// ask for; true at once when the thread runs already.
bool init();

// Ends the platform thread: the real windows close, a display mode changed
// for full screen goes back, and SDL's video ends. The logical windows stay
// and keep working at level 0. Nothing when the thread does not run.
void shutdown();

// Whether the platform thread runs.
bool platformThreadRunning();

// Whether a top-level window reaches the display: once the platform thread
// has brought the real windows in line, it has a real window. False for a
// hidden window and for one SDL could not make; true when the thread does
// not run (there is no display to reach).
bool shownOnDisplay(HWND topLevel);

// Waits until the platform thread has shown what the windows drew so far
// (it presents at once rather than at its next refresh). Returns at once
// when the thread does not run.
void waitForPresentation();

}  // namespace platform
