// ShortcutScreenAction: action 274, the shortcut screen: a picture of the
// keyboard, the flicks and the long presses on one layer of the main
// viewport, each key lit under the pointer and drawn as bound or unbound,
// a click opening the binding editor for it; buttons reset, import and
// export the bindings (through action 269) and close the screen. The
// layout, its pictures and the rectangles of the keys are the game's data
// (PelorinSystemShortcutScreen.cpp holds the drawing members).
#pragma once

#include "system/SystemServices.h"

class ShortcutScreenAction {
public:
    // The row of 274; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action274(PelorinSystem& system, PelorinActionParams* params);
};
