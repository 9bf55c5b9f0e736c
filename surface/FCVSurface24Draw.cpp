// FCVSurface24: block copies, blends, mask draws, cross-fades, tiling and
// mirroring.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "surface/BlitClip.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/InPlaceMoves.h"
#include "surface/LevelTable.h"
#include "surface/PixelMix.h"

// Draws 32-bit pictures onto one another. The block draws clip the request into a BlitBlock and
// then work with its coordinates, because clipping may move both origins; a block clipped to
// nothing leaves the destination as it was. copyTo copies the pixels whatever the alpha plane
// holds, whereas blt, blend, maskBlend and selectBlt mix through an enabled plane. Masks act
// either as a further opacity (maskBlend), as a yes or no per pixel (selectBlt), or as the ratio
// between two sources (crossFade).
void FCVSurface24::copyTo(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipBlock(destination, b)) return;
    copyRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), b.w, b.h);
}

void FCVSurface24::blt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipBlock(destination, b)) return;
    if (isAlphaEnabled()) {
        // 255 is full opacity, so the plane's bytes take effect unscaled.
        alphaBlendRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), planeRows(*alpha_, b.sx, b.sy), b.w,
                       b.h, 255);
    } else {
        copyRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), b.w, b.h);
    }
}

void FCVSurface24::bltAll(FCVSurface24& destination) const {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    // Equal widths give equal strides and the rows lie back to back, so one memmove can take the
    // whole bitmap. An enabled alpha plane needs mixing per pixel and goes through blt instead.
    if (!isAlphaEnabled() && destination.getWidth() == getWidth() && destination.getHeight() == getHeight()) {
        pf::GdiFlush();
        std::memmove(destination.bits_, bits_, static_cast<std::size_t>(getStride()) * getHeight());
        return;
    }
    blt(destination, 0, 0, 0, 0, getWidth(), getHeight());
}

// Whether the caller's block lies inside both surfaces is not taken on
// trust: the block is clipped as blt clips it.
void FCVSurface24::bltUnclipped(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    blt(destination, dx, dy, sx, sy, w, h);
}

void FCVSurface24::blend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int level) const {
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipBlock(destination, b)) return;
    // The clamp comes before both branches, because the level is turned into an opacity in one and
    // handed on as it is in the other.
    level = surface::clampLevel(level);
    if (isAlphaEnabled()) {
        alphaBlendRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), planeRows(*alpha_, b.sx, b.sy), b.w,
                       b.h, surface::levelOpacity(level));
    } else {
        levelBlendRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), b.w, b.h, level);
    }
}

void FCVSurface24::drawAtLevel(FCVSurface24& destination, const FCRect& to, const FCRect& from, int level) const {
    // Nothing is scaled here: the smaller size wins on each axis. A target 100 wide and a source
    // 60 wide draw 60 columns, starting at both left edges.
    const int w = std::min(to.getWidth(), from.getWidth());
    const int h = std::min(to.getHeight(), from.getHeight());
    // Levels at or above kOpaqueLevel need no level mixing, so blt does the work; an enabled alpha
    // plane still applies there.
    if (level >= surface::kOpaqueLevel) {
        blt(destination, to.getLeft(), to.getTop(), from.getLeft(), from.getTop(), w, h);
    } else {
        blend(destination, to.getLeft(), to.getTop(), from.getLeft(), from.getTop(), w, h, level);
    }
}

// This form lays the mask over the destination: the clipped destination corner doubles as the mask
// corner, so destination pixel (20, 5) is governed by mask pixel (20, 5).
void FCVSurface24::maskBlend(FCVSurface24& destination, const FCVSurface* mask, int dx, int dy, int sx, int sy,
                             int w, int h, int level) const {
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipBlock(destination, b)) return;
    maskBlendBlock(destination, b, mask, b.dx, b.dy, level);
}

// Here the mask has an origin of its own, and (mx, my) is the mask pixel paired with the top-left
// pixel of the clipped block.
void FCVSurface24::maskBlend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                             const FCVSurface* mask, int mx, int my, int level) const {
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipBlock(destination, b)) return;
    maskBlendBlock(destination, b, mask, mx, my, level);
}

// Expects a block already clipped to both surfaces. Level 0 draws nothing, and without a usable
// mask the whole block is blended evenly at the level.
void FCVSurface24::maskBlendBlock(FCVSurface24& destination, surface::BlitBlock b, const FCVSurface* mask, int mx,
                                  int my, int level) const {
    level = surface::clampLevel(level);
    if (level == 0) return;
    const int opacity = surface::levelOpacity(level);
    if (mask == nullptr || !mask->hasBitmap()) {
        blend(destination, b.dx, b.dy, b.sx, b.sy, b.w, b.h, level);
        return;
    }
    // The offsets turn destination coordinates into mask coordinates, in 64 bits so that the
    // subtraction cannot overflow. With mx = -2 and b.dx = 10 the offset is -12, so mask column 0
    // meets destination column 12.
    const std::int64_t offsetX = std::int64_t{mx} - b.dx;
    const std::int64_t offsetY = std::int64_t{my} - b.dy;
    if (!surface::clipToPicture(b, offsetX, offsetY, mask->getWidth(), mask->getHeight())) return;
    // The mask's start is worked out again from b, since clipping to the mask may have moved the
    // block's corner.
    const auto maskRows = planeRows(*mask, static_cast<int>(b.dx + offsetX), static_cast<int>(b.dy + offsetY));
    if (isAlphaEnabled()) {
        maskAlphaBlendRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), planeRows(*alpha_, b.sx, b.sy),
                           maskRows, b.w, b.h, opacity);
    } else {
        // The mask byte is the alpha: at full opacity as it is, else scaled
        // by the opacity, exactly as an alpha plane is.
        alphaBlendRows(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), maskRows, b.w, b.h, opacity);
    }
}

template <class Select>
void FCVSurface24::selectBlt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                             const FCVSurface& mask, int mx, int my, Select select) const {
    // The mask moves with the block: whatever clipping cuts from the block
    // is cut from the mask's block too.
    const std::int64_t offsetX = std::int64_t{mx} - dx;
    const std::int64_t offsetY = std::int64_t{my} - dy;
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!mask.hasBitmap() || !clipBlock(destination, b)) return;
    if (!surface::clipToPicture(b, offsetX, offsetY, mask.getWidth(), mask.getHeight())) return;
    // With dx = -5 and mx = 0 the offset is 5, so a block cut to begin at destination column 0
    // reads its mask from column 5.
    const auto maskRows = planeRows(mask, static_cast<int>(b.dx + offsetX), static_cast<int>(b.dy + offsetY));
    const PixelRows dst = destination.rowsAt(b.dx, b.dy);
    const ConstPixelRows src = rowsAt(b.sx, b.sy);
    const bool throughAlpha = isAlphaEnabled();
    // Without an enabled plane the rows stay empty; the loop reads them just when throughAlpha is
    // set.
    const ByteRows alpha = throughAlpha ? ByteRows(planeRows(*alpha_, b.sx, b.sy)) : ByteRows{};
    for (int j = 0; j < b.h; ++j) {
        pf::DWORD* to = dst[j];
        const pf::DWORD* from = src[j];
        const pf::BYTE* m = maskRows[j];
        for (int i = 0; i < b.w; ++i) {
            if (!select(m[i])) continue;
            if (!throughAlpha) {
                to[i] = from[i];
            } else if (const pf::BYTE v = alpha[j][i]; v != 0) {
                // An opacity of 0 is skipped by the condition above, which leaves the destination
                // pixel untouched.
                to[i] = surface::alphaPixel(from[i], to[i], v);
            }
        }
    }
}

void FCVSurface24::thresholdBlt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                                const FCVSurface& mask, int mx, int my, int threshold) const {
    // Just the low byte of threshold counts: 255 selects every mask value, and 256 wraps to 0 and
    // selects mask bytes of 0 alone.
    const auto limit = static_cast<pf::BYTE>(threshold);
    selectBlt(destination, dx, dy, sx, sy, w, h, mask, mx, my, [limit](pf::BYTE m) { return m <= limit; });
}

// Draws the pixels of a single mask value. Drawing value 5 after thresholdBlt with limit 4 adds
// exactly the pixels that limit 5 would have added.
void FCVSurface24::matchBlt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                            const FCVSurface& mask, int mx, int my, int threshold) const {
    const auto value = static_cast<pf::BYTE>(threshold);
    selectBlt(destination, dx, dy, sx, sy, w, h, mask, mx, my, [value](pf::BYTE m) { return m == value; });
}

// Mask byte 0 shows second, 255 shows this surface, and values between mix the two. The alpha
// planes of both sources are ignored. Each pixel is read before it is written and second is read
// at the destination's own coordinates, so the destination may be second itself.
void FCVSurface24::crossFade(FCVSurface24& destination, const FCVSurface24& second, const FCVSurface& mask, int dx,
                             int dy, int sx, int sy, int w, int h) const {
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!second.hasBitmap() || !mask.hasBitmap() || !clipBlock(destination, b)) return;
    // The second source lies in the destination's coordinates, the mask in
    // this surface's.
    if (!surface::clipToPicture(b, 0, 0, second.getWidth(), second.getHeight())) return;
    // The earlier clips may have moved b, so the offset is taken from its present corners; it
    // leads from destination to source coordinates, which are also the mask's.
    if (!surface::clipToPicture(b, std::int64_t{b.sx} - b.dx, std::int64_t{b.sy} - b.dy, mask.getWidth(),
                                mask.getHeight())) {
        return;
    }
    const PixelRows dst = destination.rowsAt(b.dx, b.dy);
    const ConstPixelRows mine = rowsAt(b.sx, b.sy);
    const ConstPixelRows other = second.rowsAt(b.dx, b.dy);
    const ByteRows maskRows = planeRows(mask, b.sx, b.sy);
    for (int j = 0; j < b.h; ++j) {
        pf::DWORD* to = dst[j];
        const pf::DWORD* t = mine[j];
        const pf::DWORD* a = other[j];
        const pf::BYTE* m = maskRows[j];
        for (int i = 0; i < b.w; ++i) {
            // The two end values copy the pixel whole and so need no mixing arithmetic.
            if (m[i] == 0) {
                to[i] = a[i];
            } else if (m[i] == 255) {
                to[i] = t[i];
            } else {
                to[i] = surface::alphaPixel(t[i], a[i], m[i]);
            }
        }
    }
}

void FCVSurface24::tile(FCVSurface24& destination, const FCRect* rect) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    // tileOver supplies the position and size of each piece, and each is drawn from the picture's
    // top-left corner, so a cut piece loses its right or bottom part.
    surface::tileOver(getWidth(), getHeight(), rect, destination.getWidth(), destination.getHeight(),
                      [&](int x, int y, int w, int h) { blt(destination, x, y, 0, 0, w, h); });
}

void FCVSurface24::copyFlipped(int flags, FCVSurface24& destination, int dx, int dy, int sx, int sy, int w,
                               int h) const {
    const bool upsideDown = (flags & kFlipUpsideDown) != 0;
    const bool reversed = (flags & kFlipLeftRight) != 0;
    // With neither mirror bit set, this is a plain copy that leaves the alpha plane out; other
    // bits in flags have no effect.
    if (!upsideDown && !reversed) {
        copyTo(destination, dx, dy, sx, sy, w, h);
        return;
    }
    surface::BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipBlock(destination, b)) return;
    surface::copyMirroredBlock(*this, destination, b, upsideDown, reversed);
}

void FCVSurface24::flip(int flags, int x, int y, int w, int h) { surface::flipSurface(*this, flags, x, y, w, h); }
