// Stretches through GDI between the memory contexts of two surfaces:
// nearest-pixel StretchBlt in COLORONCOLOR mode, colours converted between
// the depths as GDI converts them.
#pragma once

#include "surface/FCDeviceContext.h"

namespace surface {

// StretchBlt (SRCCOPY) of the source context's block onto the destination
// context's, in COLORONCOLOR mode; the previous mode is put back.
void gdiStretch(FCDeviceContext& to, int dx, int dy, int dw, int dh, FCDeviceContext& from, int sx, int sy, int sw,
                int sh);

// gdiStretch between two surfaces (8-bit or 32-bit), their memory contexts
// taken for the call and given back.
template <class To, class From>
void gdiStretchSurfaces(To& to, int dx, int dy, int dw, int dh, From& from, int sx, int sy, int sw, int sh) {
    gdiStretch(to.getDC(), dx, dy, dw, dh, from.getDC(), sx, sy, sw, sh);
    from.releaseDC();
    to.releaseDC();
}

}  // namespace surface
