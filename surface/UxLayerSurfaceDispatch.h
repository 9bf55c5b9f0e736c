// The dispatch of the layer surface handle's operations to the picture it
// holds, shared by the handle's source files.
#pragma once

#include "surface/UxLayerSurface.h"

namespace surface {

// Calls the action with the held picture, whichever its kind; nothing for
// an empty handle.
template <class Action>
void withPicture(const UxLayerSurface& handle, Action action) {
    if (UxLayerVSurface8* s = handle.surface8()) {
        action(*s);
    } else if (UxLayerVSurface24* s = handle.surface24()) {
        action(*s);
    }
}

// The 8-bit or the 32-bit action with the held picture; `none` for an empty
// handle.
template <class Result, class On8, class On24>
Result byKind(const UxLayerSurface& handle, Result none, On8 on8, On24 on24) {
    if (UxLayerVSurface8* s = handle.surface8()) return on8(*s);
    if (UxLayerVSurface24* s = handle.surface24()) return on24(*s);
    return none;
}

// The action's result with the held picture, whichever its kind; `none`
// for an empty handle.
template <class Result, class Action>
Result withPicture(const UxLayerSurface& handle, Result none, Action action) {
    return byKind<Result>(handle, none, action, action);
}

template <class On8, class On24>
void byKind(const UxLayerSurface& handle, On8 on8, On24 on24) {
    if (UxLayerVSurface8* s = handle.surface8()) {
        on8(*s);
    } else if (UxLayerVSurface24* s = handle.surface24()) {
        on24(*s);
    }
}

}  // namespace surface
