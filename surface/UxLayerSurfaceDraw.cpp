// UxLayerSurface: drawing between the two depths through GDI and the
// grey copy, mirroring, scrolling, raster shifts and stretches.
#include "surface/BlitClip.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerSurfaceDispatch.h"

using surface::byKind;
using surface::withPicture;

// The key takes part only when the held picture is 8-bit. A 32-bit one is converted by copyTo8,
// which receives no key, so the caller's value has no effect there.
void UxLayerSurface::blt(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.blt(destination, dx, dy, sx, sy, w, h, key); },
        [&](FCVSurface24& s) { s.copyTo8(destination, dx, dy, sx, sy, w, h); });
}

// The destination's kind picks the overload, which is left to deal with this handle's own kind. A
// 32-bit destination gets kNoKey whatever the caller passed, so a key counts only between two
// 8-bit pictures.
void UxLayerSurface::blt(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    if (destination.surface8_) {
        blt(*destination.surface8_, dx, dy, sx, sy, w, h, key);
    } else if (destination.surface24_) {
        blt(*destination.surface24_, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
    }
}

void UxLayerSurface::blend(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
                           int key) {
    byKind(
        *this, [&](FCVSurface& s) { s.blend(destination, dx, dy, sx, sy, w, h, level, key); },
        [&](FCVSurface24& s) {
            // Only the block that reaches both pictures goes through the
            // temporary picture.
            surface::BlitBlock b{dx, dy, sx, sy, w, h};
            // The bitmap tests come first, so sizes are compared only for pictures that have
            // pixels. clipBlock trims b in place, so the lines below must use b and not the
            // original arguments.
            if (!s.hasBitmap() || !destination.hasBitmap() ||
                !surface::clipBlock(b, destination.getWidth(), destination.getHeight(), s.getWidth(),
                                    s.getHeight())) {
                return;
            }
            FCVSurface block(b.w, b.h, -1);
            // Source and target sizes are equal, so nothing is scaled; the call serves to convert
            // the depth. The blend below then starts at 0, 0 in the block, because b.sx and b.sy
            // are used up here.
            s.stretchDraw(block, 0, 0, b.w, b.h, b.sx, b.sy, b.w, b.h,
                          FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha);
            block.blend(destination, b.dx, b.dy, 0, 0, b.w, b.h, level, FCVSurface::kNoKey);
        });
}

void UxLayerSurface::blend(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
                           int key) {
    withPicture(destination, [&](auto& picture) { blend(picture, dx, dy, sx, sy, w, h, level, key); });
}

void UxLayerSurface::flip(int flags, int x, int y, int w, int h) {
    withPicture(*this, [&](auto& s) { s.flip(flags, x, y, w, h); });
}

void UxLayerSurface::scroll(int rows, int flags, int value) {
    // The 32-bit picture takes the value as an unsigned DWORD, so a negative argument keeps its
    // bits: -1 arrives as 0xFFFFFFFF.
    byKind(
        *this, [&](FCVSurface& s) { s.scroll(rows, flags, value); },
        [&](FCVSurface24& s) { s.scroll(rows, flags, static_cast<pf::DWORD>(value)); });
}

void UxLayerSurface::applyEffect(int type, int a, int b, int c, int d, int e) {
    withPicture(*this, [&](auto& s) { s.applyEffect(type, a, b, c, d, e); });
}

// Both pictures must have the same depth; a mixed pair or an empty handle on either side leaves
// the destination untouched, with no result to tell the caller.
void UxLayerSurface::rasterShift(UxLayerSurface& destination, const int* shifts, int shiftCount, int band,
                                 bool withAlpha) {
    if (surface8_ && destination.surface8_) {
        surface8_->raster(*destination.surface8_, shifts, shiftCount, band, withAlpha);
    } else if (surface24_ && destination.surface24_) {
        surface24_->rasterShift(*destination.surface24_, shifts, shiftCount, band, withAlpha);
    }
}

void UxLayerSurface::stretchTo8(FCVSurface& destination, const FCRect& to, const FCRect& from, int flags) {
    byKind(
        *this, [&](FCVSurface& s) { s.stretchDraw(destination, to, from, flags); },
        [&](FCVSurface24& s) { s.resampleTo8(destination, to, from, flags); });
}

void UxLayerSurface::stretchTo24(FCVSurface24& destination, const FCRect& to, const FCRect& from, int flags) {
    byKind(
        *this, [&](FCVSurface& s) { s.stretchDraw(destination, to, from, flags); },
        [&](FCVSurface24& s) {
            // The two bits are tested separately, so colour and alpha can be resampled together or
            // alone; with neither set the destination stays as it was.
            if ((flags & kResampleColor) != 0) s.resample(destination, to, from);
            if ((flags & kResampleAlpha) != 0) s.resampleAlpha(destination, to, from);
        });
}

void UxLayerSurface::stretchTo(UxLayerSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                               int sh, int flags) {
    // The outer call settles the destination's kind and the inner one the source's, so overload
    // resolution finds the stretchDraw for each pair. An empty handle on either side makes this do
    // nothing.
    withPicture(destination, [&](auto& target) {
        withPicture(*this, [&](auto& s) { s.stretchDraw(target, dx, dy, dw, dh, sx, sy, sw, sh, flags); });
    });
}

// The meaning of flags depends on the pair: only 32-bit to 32-bit goes through stretchTo24, which
// tests kResampleColor and kResampleAlpha, while the other pairs hand flags to stretchDraw.
void UxLayerSurface::stretchToLayer(UxLayerSurface& destination, const FCRect& to, const FCRect& from, int flags) {
    if (surface8_) {
        stretchTo(destination, to.getLeft(), to.getTop(), to.getWidth(), to.getHeight(), from.getLeft(),
                  from.getTop(), from.getWidth(), from.getHeight(), flags);
    } else if (surface24_ && destination.surface8_) {
        surface24_->stretchDraw(*destination.surface8_, to.getLeft(), to.getTop(), to.getWidth(), to.getHeight(),
                                from.getLeft(), from.getTop(), from.getWidth(), from.getHeight(), flags);
    } else if (surface24_ && destination.surface24_) {
        stretchTo24(*destination.surface24_, to, from, flags);
    }
}
