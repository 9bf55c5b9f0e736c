/*
 * Sets COLORONCOLOR around a single StretchBlt; SetStretchBltMode returns 0 on failure, so a mode
 * is put back only when one was really replaced.
 */
#include "surface/GdiStretch.h"

#include "platform/gdi/Gdi.h"

namespace surface {

void gdiStretch(FCDeviceContext& to, int dx, int dy, int dw, int dh, FCDeviceContext& from, int sx, int sy, int sw,
                int sh) {
    const int previous = pf::SetStretchBltMode(to.getDC(), pf::COLORONCOLOR);
    pf::StretchBlt(to.getDC(), dx, dy, dw, dh, from.getDC(), sx, sy, sw, sh, pf::SRCCOPY);
    if (previous != 0) pf::SetStretchBltMode(to.getDC(), previous);
}

}  // namespace surface
