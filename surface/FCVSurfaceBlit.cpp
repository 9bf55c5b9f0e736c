// FCVSurface: block transfers into layer surfaces, saturating adds, alpha
// copies, integer scaling, mirrored copies, stretches and masked copies.
#include <algorithm>
#include <cstdint>

#include "surface/BlitClip.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/GdiStretch.h"
#include "surface/InPlaceMoves.h"
#include "surface/LevelTable.h"
#include "surface/MaskRows.h"
#include "surface/PaletteRows.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerSurfaceDispatch.h"

namespace {

using surface::BlitBlock;
using ByteRows = surface::Rows<pf::BYTE>;
using ConstByteRows = surface::Rows<const pf::BYTE>;

// The fourth byte of a 32-bit pixel, which some copies keep.
constexpr pf::DWORD kFourthByte = 0xFF000000;
// The complement of kFourthByte. It strips the top byte of a colour-table word, so whatever the
// table holds there cannot reach the destination.
constexpr pf::DWORD kColorBytes = 0x00FFFFFF;

// Cuts the block (x, y, w, h) to a picture of width × height; false when
// nothing is left.
bool cutToPicture(int& x, int& y, int& w, int& h, int width, int height) {
    // The edges are worked out in 64 bits so that x + w cannot overflow. With x = -3, w = 10 and
    // width = 5, left is 0 and right is min(7, 5) = 5, so x becomes 0 and w becomes 5. A zero or
    // negative w gives right <= left and is refused.
    const std::int64_t left = std::max(x, 0);
    const std::int64_t top = std::max(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, height);
    // This return comes before the assignments, so the caller's block is unchanged when the result
    // is false.
    if (right <= left || bottom <= top) return false;
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    w = static_cast<int>(right - left);
    h = static_cast<int>(bottom - top);
    return true;
}

// Where a copy of this surface's pixels writes: an 8-bit picture takes the
// index, a 32-bit one the colour-table entry's blue, green and red, its
// fourth byte kept or cleared.
struct IndexOut {
    ByteRows rows;
    // x and y count from the position the rows were opened at, not from the picture's corner. The
    // index is stored as it is, with no colour lookup.
    void put(int x, int y, pf::BYTE index) const { rows[y][x] = index; }
};

struct ColorOut {
    surface::Rows<pf::DWORD> rows;
    // Borrowed from the stack of withOutput, so a ColorOut must not outlive the action it is
    // passed to.
    const surface::ColorWords* colors;
    // The mask of destination bits that survive a write: kFourthByte preserves the top byte, 0
    // clears it.
    pf::DWORD keep;
    void put(int x, int y, pf::BYTE index) const {
        pf::DWORD& d = rows[y][x];
        // With d = 0x80112233 and a table word of 0x00445566, a keep of 0xFF000000 gives
        // 0x80445566 and a keep of 0 gives 0x00445566.
        d = (d & keep) | ((*colors)[index] & kColorBytes);
    }
};

// The size of a destination picture; 0 × 0 without pixels.
int widthOf(const FCVSurface& s) { return s.hasBitmap() ? s.getWidth() : 0; }
// These overloads give the templates below one spelling for three destination types. An extent of
// 0 leaves nothing after clipping, so the templates need no separate test for a destination
// without pixels.
int heightOf(const FCVSurface& s) { return s.hasBitmap() ? s.getHeight() : 0; }
int widthOf(const FCVSurface24& s) { return s.hasBitmap() ? s.getWidth() : 0; }
int heightOf(const FCVSurface24& s) { return s.hasBitmap() ? s.getHeight() : 0; }
int widthOf(const UxLayerSurface& s) { return s.bits() != nullptr ? s.width() : 0; }
int heightOf(const UxLayerSurface& s) { return s.bits() != nullptr ? s.height() : 0; }

// Calls the action with the writer for the block of the destination whose
// top-left pixel is (x, y). `keep` is the part of a 32-bit pixel that stays.
template <class Action>
void withOutput(FCVSurface& destination, const FCVSurface&, int x, int y, pf::DWORD, Action action) {
    // The source's colour table and the keep mask are unused here, because an 8-bit destination
    // takes the index itself.
    action(IndexOut{destination.rowsAt(x, y)});
}

template <class Action>
void withOutput(FCVSurface24& destination, const FCVSurface& source, int x, int y, pf::DWORD keep, Action action) {
    // The table is converted once, before the pixel loop, and stays alive until the action
    // returns.
    const surface::ColorWords colors = surface::colorWords(source.getColorTable());
    action(ColorOut{destination.rowsAt(x, y), &colors, keep});
}

template <class Action>
void withOutput(UxLayerSurface& destination, const FCVSurface& source, int x, int y, pf::DWORD keep,
                Action action) {
    // The lambda is generic, so the inner call resolves by the type of the picture to the 8-bit or
    // the 32-bit overload above. The callers have already clipped against the layer's own size.
    surface::withPicture(destination, [&](auto& picture) { withOutput(picture, source, x, y, keep, action); });
}

// Copies source pixel (i, j) of the w × h block to the writer's (i, j)
// wherever chosen (i, j) holds.
template <class Out, class Choose>
void copyChosen(const Out& out, ConstByteRows source, int w, int h, Choose chosen) {
    // GDI may still hold batched drawing for these bitmaps. It has to be finished before their
    // memory is read or written directly.
    pf::GdiFlush();
    for (int j = 0; j < h; ++j) {
        const pf::BYTE* from = source[j];
        for (int i = 0; i < w; ++i) {
            // The test runs exactly once per pixel, row by row, and before the write.
            // maskCopyBelow depends on this, because its test also changes the mask.
            if (chosen(i, j)) out.put(i, j, from[i]);
        }
    }
}

// The copies of this surface's whole pixels (from (0, 0)) to (dx, dy) of
// the destination, over the area the destination, this surface and the
// mask (read at this surface's coordinates) share, where chosen (i, j)
// holds for the pixel (i, j) of this surface.
template <class Destination, class Choose>
void copyWhole(const FCVSurface& source, Destination& destination, const FCVSurface& mask, int dx, int dy,
               Choose chosen) {
    // This must stay ahead of any use of the test. maskCopy and maskCopyBelow hand in a test over
    // empty rows when the mask has no bitmap, and returning here keeps those rows from being read.
    if (!source.hasBitmap() || !mask.hasBitmap()) return;
    // A negative offset skips the source pixels that would fall left of or above the destination.
    // With dx = -5, source column 5 lands in destination column 0; for a 100-wide destination, a
    // 40-wide source and a 30-wide mask, w is min(100, 35, 25) = 25.
    const int sx = std::max(-dx, 0);
    const int sy = std::max(-dy, 0);
    const int w = std::min({widthOf(destination) - (dx + sx), source.getWidth() - sx, mask.getWidth() - sx});
    const int h = std::min({heightOf(destination) - (dy + sy), source.getHeight() - sy, mask.getHeight() - sy});
    if (w <= 0 || h <= 0) return;
    withOutput(destination, source, dx + sx, dy + sy, kFourthByte, [&](const auto& out) {
        // The writer counts from the clipped corner, while the test expects coordinates of the
        // source surface, so the skipped sx and sy are added back for it.
        copyChosen(out, source.rowsAt(sx, sy), w, h, [&](int i, int j) { return chosen(sx + i, sy + j); });
    });
}

// maskedBlt and maskRangeBlt: the destination block (dx, dy, dw, dh) and
// the source block (sx, sy, sw, sh) cut each to its own picture, walked over
// the smallest of the two sizes and the mask's; the pixels whose mask byte,
// read from the mask's (0, 0), the test chooses are copied.
template <class Destination, class Choose>
void maskedCopy(const FCVSurface& source, Destination& destination, const FCVSurface& mask, int dx, int dy, int dw,
                int dh, int sx, int sy, int sw, int sh, Choose choose) {
    if (!source.hasBitmap() || !mask.hasBitmap()) return;
    // The two blocks are cut independently, so cutting one does not shift the start of the other.
    // With dx = -4 and dw = 10, the destination keeps 6 columns from column 0 on, and the source
    // is still read from sx.
    if (!cutToPicture(dx, dy, dw, dh, widthOf(destination), heightOf(destination))) return;
    if (!cutToPicture(sx, sy, sw, sh, source.getWidth(), source.getHeight())) return;
    // There is no scaling: when the sizes differ, the smaller one decides and the rest of the
    // larger block is ignored. The mask counts from its own corner, so its column 0 goes with the
    // first column written.
    const int cw = std::min({dw, sw, mask.getWidth()});
    const int ch = std::min({dh, sh, mask.getHeight()});
    const ConstByteRows m = mask.rowsAt(0, 0);
    withOutput(destination, source, dx, dy, kFourthByte, [&](const auto& out) {
        copyChosen(out, source.rowsAt(sx, sy), cw, ch, [&](int i, int j) { return choose(m[j][i]); });
    });
}

template <class Destination>
void maskedCopy(const FCVSurface& source, Destination& destination, const FCVSurface& mask, int dx, int dy, int sx,
                int sy, int w, int h) {
    // One size serves as both the destination and the source block, and any non-zero mask byte
    // selects its pixel.
    maskedCopy(source, destination, mask, dx, dy, w, h, sx, sy, w, h, [](pf::BYTE v) { return v != 0; });
}

// maskRangeBlt: the rectangles (null: the whole picture) as the two blocks,
// the pixels whose mask byte lies in low .. high - 1 (both cut to 0..256,
// so that a high of 256 takes every byte).
template <class Destination>
void maskedRange(const FCVSurface& source, Destination& destination, const FCVSurface* mask, int high, int low,
                 const FCRect* sourceRect, const FCRect* destinationRect) {
    if (mask == nullptr) return;
    const FCRect from = sourceRect != nullptr ? *sourceRect : FCRect(0, 0, source.getWidth(), source.getHeight());
    const FCRect to =
        destinationRect != nullptr ? *destinationRect : FCRect(0, 0, widthOf(destination), heightOf(destination));
    // A low of -5 and a high of 300 become 0 and 256, which takes every byte. When low is not
    // below high, no byte passes the test and nothing is copied.
    const int upper = std::clamp(high, 0, 256);
    const int lower = std::clamp(low, 0, 256);
    // Rectangles of different sizes are allowed here; maskedCopy then walks the smaller width and
    // height from both top-left corners.
    maskedCopy(source, destination, *mask, to.getLeft(), to.getTop(), to.getWidth(), to.getHeight(), from.getLeft(),
               from.getTop(), from.getWidth(), from.getHeight(),
               [upper, lower](pf::BYTE v) { return lower <= v && v < upper; });
}

// bltMasked: the block clipped to both pictures and to the mask, which is
// read at each pixel's offset in the block as given.
template <class Destination>
void maskedBlock(const FCVSurface& source, Destination& destination, const FCVSurface* mask, int dx, int dy, int sx,
                 int sy, int w, int h) {
    if (mask == nullptr || !mask->hasBitmap() || !source.hasBitmap()) return;
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (!surface::clipBlock(b, widthOf(destination), heightOf(destination), source.getWidth(), source.getHeight()))
        return;
    // The mask is tied to the block as the caller gave it, so the offset is minus the unclipped dx
    // and dy. With dx = -4 clipped to b.dx = 0, the first pixel drawn reads mask column 0 - (-4) =
    // 4. This differs from maskedCopy, where the mask restarts at its corner.
    if (!surface::clipToPicture(b, -std::int64_t{dx}, -std::int64_t{dy}, mask->getWidth(), mask->getHeight())) return;
    const ConstByteRows m = mask->rowsAt(b.dx - dx, b.dy - dy);
    withOutput(destination, source, b.dx, b.dy, kFourthByte, [&](const auto& out) {
        copyChosen(out, source.rowsAt(b.sx, b.sy), b.w, b.h, [&](int i, int j) { return m[j][i] != 0; });
    });
}

// One axis of bltScaled: the block's destination positions d + i that are
// drawn (first <= i < end) and the source position each reads.
struct ScaledAxis {
    // Positions here are those of the unclipped block; d and s may be negative, and first makes up
    // for it.
    int d = 0;
    int s = 0;
    // Positive repeats source pixels, negative steps over them. It must not be 0, since sourceAt
    // divides by it; bltScaled turns -1, 0 and 1 into 1 beforehand.
    int factor = 1;
    int first = 0;
    int end = 0;

    // With factor 3, i = 0..5 reads s, s, s, s + 1, s + 1, s + 1. With factor -2, i = 0..2 reads
    // s, s + 2, s + 4. The division expects i >= 0, which scaledAxis ensures by starting first at
    // 0 or above.
    int sourceAt(int i) const { return factor > 0 ? s + i / factor : s + i * -factor; }
};

// Floor of a / b for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The drawn range of one axis: inside the scaled block, the destination
// and the positions that read inside the source. False when empty.
bool scaledAxis(int d, int s, int n, int factor, int destinationExtent, int sourceExtent, ScaledAxis& axis) {
    // The size of the step as a positive number, which floorDiv needs as its divisor. It is 64
    // bits wide so that the products below do not overflow.
    const std::int64_t f = factor > 0 ? factor : -std::int64_t{factor};
    // Positions left of or above the destination are skipped: d = -7 starts at i = 7, which lands
    // on destination position 0.
    std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{d});
    // n counts source pixels in both directions of scaling. With n = 7, factor 3 covers 21
    // destination positions and factor -3 covers 7 / 3 = 2, the remainder being dropped.
    std::int64_t end = std::min<std::int64_t>(factor > 0 ? std::int64_t{n} * f : n / f,
                                              std::int64_t{destinationExtent} - d);
    // Enlarging, with f = 3 and s = -2: the first six positions would read source -2 and -1, so
    // first rises to 6, where the source position is 0. A positive s gives a negative bound, which
    // changes nothing.
    if (factor > 0) {
        // s + i / f lies in 0 .. S − 1.
        first = std::max(first, -std::int64_t{s} * f);
        // With f = 3, s = 8 and a source of 10 pixels, end is at most 6: i = 5 reads 8 + 1 = 9,
        // and i = 6 would read 10.
        end = std::min(end, (std::int64_t{sourceExtent} - s) * f);
    } else {
        // s + i × f lies in 0 .. S − 1.
        first = std::max(first, -floorDiv(s, f));
        // With f = 4, s = 1 and a source of 10 pixels, the bound is 8 / 4 + 1 = 3, and i = 0..2
        // reads 1, 5 and 9. Rounding down matters when s is past the end: s = 10 gives floor(-1 /
        // 4) + 1 = 0, an empty range, where plain division would give 1 and read outside. The same
        // rounding, negated, rounds the lower bound up.
        end = std::min(end, floorDiv(std::int64_t{sourceExtent} - 1 - s, f) + 1);
    }
    if (end <= first) return false;
    axis = ScaledAxis{d, s, factor, static_cast<int>(first), static_cast<int>(end)};
    return true;
}

// The alpha planes of a stretch into an 8-bit surface: the destination's
// plane brought to the range of the source's (0..255 values or levels).
void matchAlphaRange(const FCVSurface& source, FCVSurface& destination) {
    // The flags are read before any conversion. In both converting branches the plane's bytes and
    // the kAlphaValues bit change together, since that bit tells the drawing code which range the
    // bytes are in.
    const pf::DWORD flags = destination.getAlphaFlags();
    if (source.isAlphaReady()) {
        if (destination.isAlphaReady()) return;
        if (destination.isAlphaLevels()) {
            destination.getAlphaSurface()->levelsToValues();
            destination.setAlphaFlags(flags | FCVSurface::kAlphaValues);
        } else {
            destination.createAlpha(FCVSurface::kNoKey, true, 0);
        }
        return;
    }
    // From here on the source's plane is treated as levels, and the steps above are mirrored: a
    // plane of values is reduced to levels, and a destination with neither kind gets a new plane.
    if (destination.isAlphaLevels()) return;
    if (destination.isAlphaReady()) {
        destination.getAlphaSurface()->valuesToLevels();
        destination.setAlphaFlags(flags & ~FCVSurface::kAlphaValues);
    } else {
        destination.createAlpha(FCVSurface::kNoKey, false, 0);
    }
}

// One 8-bit plane onto another: the opaque blit for equal sizes, else the
// GDI stretch.
void copyBlitPlane(FCVSurface& from, FCVSurface& to, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
    // Equal sizes need no resampling, so the bytes can go through the ordinary clipped block
    // transfer.
    if (dw == sw && dh == sh) {
        from.blt(to, dx, dy, sx, sy, dw, dh);
    } else {
        surface::gdiStretchSurfaces(to, dx, dy, dw, dh, from, sx, sy, sw, sh);
    }
}

}  // namespace

// ---- Block transfers ----

void FCVSurface::blt(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key) const {
    // The lambda's call resolves to the 8-bit or the 32-bit overload of blt by the type of the
    // picture, and clipping is left to that overload.
    surface::withPicture(destination, [&](auto& picture) { blt(picture, dx, dy, sx, sy, w, h, key); });
}

void FCVSurface::bltOpaque(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    bltIgnoringAlpha(destination, dx, dy, sx, sy, w, h, key);
}

void FCVSurface::bltAdd(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    BlitBlock b{dx, dy, sx, sy, w, h};
    // Clipping comes before rowsAt, so both row pointers start inside their pictures and the add
    // needs no bounds checks of its own.
    if (!surface::clipBlock(b, destination.getWidth(), destination.getHeight(), getWidth(), getHeight())) return;
    pf::GdiFlush();
    surface::addSaturated(destination.rowsAt(b.dx, b.dy), rowsAt(b.sx, b.sy), b.w, b.h);
}

void FCVSurface::addAlphaTo(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    // The plane is added at the same coordinates as the colours would be. Without an enabled plane
    // the destination stays as it is.
    if (isAlphaEnabled()) alpha_->bltAdd(destination, dx, dy, sx, sy, w, h);
}

void FCVSurface::copyAlphaTo(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    // Both sides need a plane already; this method does not create one for the destination.
    if (!destination.isAlphaEnabled() || !isAlphaEnabled()) return;
    FCVSurface& plane = *destination.getAlphaSurface();
    // A plane of 0..255 values has the form the destination needs and is copied as bytes. A plane
    // of levels goes through the table below instead.
    if (isAlphaReady()) {
        alpha_->blt(plane, dx, dy, sx, sy, w, h);
        return;
    }
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (!alpha_->hasBitmap() || !plane.hasBitmap() ||
        !surface::clipBlock(b, plane.getWidth(), plane.getHeight(), alpha_->getWidth(), alpha_->getHeight())) {
        return;
    }
    pf::GdiFlush();
    const ByteRows to = plane.rowsAt(b.dx, b.dy);
    const ConstByteRows from = alpha_->rowsAt(b.sx, b.sy);
    for (int j = 0; j < b.h; ++j) {
        for (int i = 0; i < b.w; ++i) {
            const pf::BYTE level = from[j][i];
            // The comparison also guards the table index: a byte above kOpaqueLevel has no entry
            // and is written as 0, fully transparent.
            to[j][i] = static_cast<pf::BYTE>(level <= surface::kOpaqueLevel ? surface::kLevelOpacity[level] : 0);
        }
    }
}

void FCVSurface::bltScaled(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int xFactor,
                           int yFactor) const {
    if (w <= 0 || h <= 0 || !hasBitmap() || !destination.hasBitmap()) return;
    // Factors of -1, 0 and 1 all mean unscaled. Folding them into 1 lets the test below catch the
    // plain copy and keeps a zero divisor out of ScaledAxis.
    if (xFactor >= -1 && xFactor <= 1) xFactor = 1;
    if (yFactor >= -1 && yFactor <= 1) yFactor = 1;
    if (xFactor == 1 && yFactor == 1) {
        blt(destination, dx, dy, sx, sy, w, h);
        return;
    }
    ScaledAxis x, y;
    // The axes are clipped separately, and an empty range on either one means there is nothing to
    // draw. w and h are source sizes: w = 12 draws 36 columns with xFactor 3 and 4 columns with
    // xFactor -3.
    if (!scaledAxis(dx, sx, w, xFactor, destination.getWidth(), getWidth(), x)) return;
    if (!scaledAxis(dy, sy, h, yFactor, destination.getHeight(), getHeight(), y)) return;
    pf::GdiFlush();
    for (int j = y.first; j < y.end; ++j) {
        const pf::BYTE* from = pixelAddress(0, y.sourceAt(j));
        // The pointer already stands at the first drawn column, which is why the loop subtracts
        // x.first on the destination side but passes the full i to sourceAt.
        pf::BYTE* to = destination.pixelAddress(x.d + x.first, y.d + j);
        for (int i = x.first; i < x.end; ++i) to[i - x.first] = from[x.sourceAt(i)];
    }
}

void FCVSurface::mirrorBlt(int flags, FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) {
    // The two directions are independent bits, and setting both turns the block by 180 degrees.
    // With neither set there is nothing to mirror and the opaque blit takes over.
    const bool upsideDown = (flags & kFlipUpsideDown) != 0;
    const bool reversed = (flags & kFlipLeftRight) != 0;
    if (!upsideDown && !reversed) {
        bltOpaque(destination, dx, dy, sx, sy, w, h);
        return;
    }
    if (!hasBitmap() || !destination.hasBitmap()) return;
    BlitBlock b{dx, dy, sx, sy, w, h};
    // Clipping knows nothing of the mirroring: the block is cut as for a straight copy, and
    // copyMirroredBlock receives what is left.
    if (!surface::clipBlock(b, destination.getWidth(), destination.getHeight(), getWidth(), getHeight())) return;
    pf::GdiFlush();
    surface::copyMirroredBlock(*this, destination, b, upsideDown, reversed);
}

// ---- Stretches ----

void FCVSurface::stretchDraw(UxLayerSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                             int sh, int flags) {
    surface::withPicture(destination,
                         [&](auto& picture) { stretchDraw(picture, dx, dy, dw, dh, sx, sy, sw, sh, flags); });
}

void FCVSurface::stretchDraw(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                             int flags) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    // Colour and alpha are chosen by separate flags, so a caller may stretch either part alone or
    // both in one call.
    if ((flags & kStretchColor) != 0) {
        if (dw == sw && dh == sh) {
            bltOpaque(destination, dx, dy, sx, sy, dw, dh);
        } else {
            surface::gdiStretchSurfaces(destination, dx, dy, dw, dh, *this, sx, sy, sw, sh);
        }
    }
    if ((flags & kStretchAlpha) == 0 || !isAlphaEnabled()) return;
    // This must precede the plane copy, which moves bytes without converting them. Levels copied
    // into a plane of 0..255 values would read as almost transparent.
    matchAlphaRange(*this, destination);
    // The plane is fetched after matchAlphaRange because that call may have just created it, and
    // it is tested because there may still be none.
    if (FCVSurface* plane = destination.getAlphaSurface()) copyBlitPlane(*alpha_, *plane, dx, dy, dw, dh, sx, sy, sw, sh);
}

void FCVSurface::stretchDraw(FCVSurface24& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                             int sh, int flags) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    if ((flags & kStretchColor) != 0) {
        if (dw == sw && dh == sh) {
            // Unlike the 8-bit overload, this uses blt and not bltOpaque, so an enabled alpha
            // plane or a special draw mode of this surface takes effect at equal sizes.
            blt(destination, dx, dy, sx, sy, dw, dh, kNoKey);
        } else {
            surface::gdiStretchSurfaces(destination, dx, dy, dw, dh, *this, sx, sy, sw, sh);
        }
    }
    if ((flags & kStretchAlpha) == 0 || !isAlphaEnabled()) return;
    const bool levels = isAlphaLevels();
    // A plane of levels is carried over just when the caller asks for it with kStretchLevelAlpha;
    // the colours drawn above stay either way.
    if (levels && (flags & kStretchLevelAlpha) == 0) return;
    // The destination may have no plane yet, so one is made first and the pointer is fetched
    // afterwards.
    if (!destination.isAlphaEnabled()) destination.createAlpha(0);
    FCVSurface* plane = destination.getAlphaSurface();
    if (plane == nullptr) return;
    copyBlitPlane(*alpha_, *plane, dx, dy, dw, dh, sx, sy, sw, sh);
    if (levels) plane->levelsToValues();
}

void FCVSurface::stretchDraw(UxLayerSurface& destination, const FCRect& to, const FCRect& from, int flags) {
    // The rectangle forms unpack to position and size, destination first and source second, and
    // leave the checks to the long form.
    stretchDraw(destination, to.getLeft(), to.getTop(), to.getWidth(), to.getHeight(), from.getLeft(), from.getTop(),
                from.getWidth(), from.getHeight(), flags);
}

void FCVSurface::stretchDraw(FCVSurface24& destination, const FCRect& to, const FCRect& from, int flags) {
    stretchDraw(destination, to.getLeft(), to.getTop(), to.getWidth(), to.getHeight(), from.getLeft(), from.getTop(),
                from.getWidth(), from.getHeight(), flags);
}

void FCVSurface::stretchDraw(FCVSurface& destination, const FCRect& to, const FCRect& from, int flags) {
    stretchDraw(destination, to.getLeft(), to.getTop(), to.getWidth(), to.getHeight(), from.getLeft(), from.getTop(),
                from.getWidth(), from.getHeight(), flags);
}

void FCVSurface::stretchTo(UxLayerSurface& destination, int x, int y, int w, int h) {
    if (!hasBitmap()) return;
    // An 8-bit picture goes to the overload below, which checks its bitmap. A 32-bit one is
    // checked and stretched here. Both read this whole surface and leave the alpha planes out.
    if (FCVSurface* picture = destination.surface8()) {
        stretchTo(*picture, x, y, w, h);
    } else if (FCVSurface24* picture = destination.surface24(); picture != nullptr && picture->hasBitmap()) {
        surface::gdiStretchSurfaces(*picture, x, y, w, h, *this, 0, 0, getWidth(), getHeight());
    }
}

void FCVSurface::stretchTo(FCVSurface& destination, int x, int y, int w, int h) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    surface::gdiStretchSurfaces(destination, x, y, w, h, *this, 0, 0, getWidth(), getHeight());
}

// ---- Masked copies ----

void FCVSurface::maskCopy(UxLayerSurface& destination, const FCVSurface& mask, int key, int dx, int dy) const {
    // The low byte of the key is what gets compared, so a key of -1 matches mask byte 255 and a
    // key of 256 matches 0.
    const auto match = static_cast<pf::BYTE>(key);
    // rowsAt is called just for a mask with pixels. The empty rows are a placeholder that is not
    // read, because copyWhole returns first in that case.
    const ConstByteRows m = mask.hasBitmap() ? mask.rowsAt(0, 0) : ConstByteRows{};
    copyWhole(*this, destination, mask, dx, dy, [&](int i, int j) { return m[j][i] == match; });
}

// The mask is not const because the copy uses it up: the mask byte of each pixel copied is set to
// 0.
void FCVSurface::maskCopyBelow(UxLayerSurface& destination, FCVSurface& mask, int limit, int dx, int dy) const {
    const auto highest = static_cast<pf::BYTE>(limit);
    const ByteRows m = mask.hasBitmap() ? mask.rowsAt(0, 0) : ByteRows{};
    copyWhole(*this, destination, mask, dx, dy, [&](int i, int j) {
        // With a limit of 3, bytes 0..3 are copied and cleared, while 4 and above stay as they
        // are. A cleared byte still passes the test, so a second call with the same mask copies
        // those pixels again. Mask bytes outside the shared area are not touched.
        if (m[j][i] > highest) return false;
        m[j][i] = 0;
        return true;
    });
}

void FCVSurface::maskedBlt(FCVSurface& destination, const FCVSurface& mask, int dx, int dy, int sx, int sy, int w,
                           int h) const {
    // The public overloads differ in the destination type alone, which selects the matching writer
    // inside the shared template.
    maskedCopy(*this, destination, mask, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskedBlt(FCVSurface24& destination, const FCVSurface& mask, int dx, int dy, int sx, int sy, int w,
                           int h) const {
    maskedCopy(*this, destination, mask, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskedBlt(UxLayerSurface& destination, const FCVSurface& mask, int dx, int dy, int sx, int sy,
                           int w, int h) const {
    maskedCopy(*this, destination, mask, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskRangeBlt(FCVSurface& destination, const FCVSurface* mask, int high, int low,
                              const FCRect* sourceRect, const FCRect* destinationRect) const {
    // The range is half open and high comes before low in the argument list: high = 10 and low = 5
    // take mask bytes 5..9.
    maskedRange(*this, destination, mask, high, low, sourceRect, destinationRect);
}

void FCVSurface::maskRangeBlt(FCVSurface24& destination, const FCVSurface* mask, int high, int low,
                              const FCRect* sourceRect, const FCRect* destinationRect) const {
    maskedRange(*this, destination, mask, high, low, sourceRect, destinationRect);
}

void FCVSurface::maskRangeBlt(UxLayerSurface& destination, const FCVSurface* mask, int high, int low,
                              const FCRect* sourceRect, const FCRect* destinationRect) const {
    maskedRange(*this, destination, mask, high, low, sourceRect, destinationRect);
}

void FCVSurface::bltMasked(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h,
                           const FCVSurface* mask) const {
    maskedBlock(*this, destination, mask, dx, dy, sx, sy, w, h);
}

void FCVSurface::bltMasked24(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                             const FCVSurface* mask) const {
    maskedBlock(*this, destination, mask, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskedBltByAlpha(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    // The plane acts as an on-off mask: a non-zero byte copies the pixel whole, with no blending.
    // Without an enabled plane nothing is drawn.
    if (isAlphaEnabled()) maskedBlt(destination, *alpha_, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskedBltByAlpha(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    if (isAlphaEnabled()) maskedBlt(destination, *alpha_, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskedBltByAlpha(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const {
    if (isAlphaEnabled()) maskedBlt(destination, *alpha_, dx, dy, sx, sy, w, h);
}

void FCVSurface::maskFill(const FCVSurface& mask, int dx, int dy, int sx, int sy, int w, int h, int value) {
    if (!hasBitmap() || !mask.hasBitmap()) return;
    int dw = w, dh = h, mw = w, mh = h;
    // This surface is the one written to, at (dx, dy), and the mask is read from (sx, sy). Each
    // block is cut on its own: with dx = -4, w = 10 and sx = 0, columns 0..5 here are filled by
    // mask columns 0..5.
    if (!cutToPicture(dx, dy, dw, dh, getWidth(), getHeight())) return;
    if (!cutToPicture(sx, sy, mw, mh, mask.getWidth(), mask.getHeight())) return;
    const int cw = std::min(dw, mw);
    const int ch = std::min(dh, mh);
    // The low byte of the value is what gets written.
    const auto index = static_cast<pf::BYTE>(value);
    const ByteRows to = rowsAt(dx, dy);
    const ConstByteRows m = mask.rowsAt(sx, sy);
    pf::GdiFlush();
    for (int j = 0; j < ch; ++j) {
        for (int i = 0; i < cw; ++i) {
            if (m[j][i] != 0) to[j][i] = index;
        }
    }
}

void FCVSurface::rangeMaskCopy(UxLayerSurface& destination, const FCVSurface& mask, int upper, int lower,
                               const FCRect* destinationRect, const FCRect*) const {
    if (!hasBitmap() || !mask.hasBitmap()) return;
    // Source, mask and destination share one coordinate system here, with no offset between them.
    // The area begins as the whole destination and shrinks with each intersection; an empty result
    // ends the call.
    FCRect area(0, 0, widthOf(destination), heightOf(destination));
    if (!area.intersect(FCRect(0, 0, mask.getWidth(), mask.getHeight()))) return;
    if (!area.intersect(FCRect(0, 0, getWidth(), getHeight()))) return;
    if (destinationRect != nullptr && !area.intersect(*destinationRect)) return;
    const int left = area.getLeft();
    const int top = area.getTop();
    const ConstByteRows m = mask.rowsAt(left, top);
    // A keep of 0 clears the fourth byte of the 32-bit pixels written, whereas the other masked
    // copies preserve it.
    withOutput(destination, *this, left, top, 0, [&](const auto& out) {
        copyChosen(out, rowsAt(left, top), area.getWidth(), area.getHeight(), [&](int i, int j) {
            // Compared as int, the byte needs no clamped bounds: an upper of 256 with a lower of 0
            // or less takes every byte, and upper itself is excluded.
            const int v = m[j][i];
            return lower <= v && v < upper;
        });
    });
}
