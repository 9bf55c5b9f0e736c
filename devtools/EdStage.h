// EdStage: what the position editor reads of the screen it works on: the
// main view's client size, a layer's rectangle, the character manager and
// the guide lines' cross.
#pragma once

#include "foundation/FCRect.h"

class PelorinCharacterManager;
class PelorinSystem;

namespace ed_stage {

// The main view's client width and height (the view's size without one).
int screenWidth(PelorinSystem& system);
int screenHeight(PelorinSystem& system);
// The rectangle of a layer in use of the main view; false, rect empty,
// for any other.
bool layerRect(PelorinSystem& system, int layer, FCRect& rect);
// The system's character manager; null without one.
PelorinCharacterManager* characters(PelorinSystem& system);
// Whether both guide lines are shown, and where they cross.
bool guidesShown(PelorinSystem& system);
bool guideCross(PelorinSystem& system, int& x, int& y);

}  // namespace ed_stage
