// FCVSurface: drawing into 32-bit surfaces, translucent blends and the
// screen-door blend between 8-bit surfaces.
#include <array>
#include <cstdint>
#include <string_view>

#include "surface/BlitClip.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/PaletteRows.h"

namespace {

using surface::BlitBlock;
using surface::PlaneRows;

// ---- Screen-door patterns ----

// The 4 × 4 stipple pattern with n of its 16 cells drawn (n = 1..15), rows
// top to bottom, "#" drawn and "." skipped.
constexpr std::array<std::string_view, 15> kStippleText{
    "#... .... .... ....", "#... .... ..#. ....", "#.#. .... ..#. ....", "#.#. .... #.#. ....",
    "#.#. .#.. #.#. ....", "#.#. .#.. #.#. ...#", "#.#. .#.# #.#. .#..", "#.#. .#.# #.#. .#.#",
    "#.## .#.# #.#. .#.#", "#.## .#.# ###. .#.#", "#.## .#.# #### .#.#", "#### .#.# #### .#.#",
    "#### .### #### .#.#", "#### .### #### ##.#", "#### #### #### ##.#"};

// A pattern as 16 bits: row r, cell c at bit 4 r + c.
constexpr std::uint16_t stippleBits(std::string_view text) {
    std::uint16_t bits = 0;
    int cell = 0;
    for (char ch : text) {
        if (ch == ' ') continue;
        if (ch == '#') bits = static_cast<std::uint16_t>(bits | 1u << cell);
        ++cell;
    }
    return bits;
}

constexpr std::array<std::uint16_t, 15> makeStipples() {
    std::array<std::uint16_t, 15> out{};
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = stippleBits(kStippleText[n]);
    return out;
}

constexpr std::array<std::uint16_t, 15> kStipples = makeStipples();

// Levels −15..−1 pick the patterns 1..15.
constexpr int kFirstPatternLevel = -15;

// ---- Drawing into 32-bit surfaces ----

// A clipped block from this surface into a 32-bit surface, with the colours
// read once for the call.
struct PaletteDraw {
    const FCVSurface& source;
    FCVSurface24& destination;
    BlitBlock b;
    surface::ColorWords colors;

    PaletteDraw(const FCVSurface& from, FCVSurface24& to, const BlitBlock& block)
        : source(from), destination(to), b(block), colors(surface::colorWords(from.getColorTable())) {}

    surface::PaletteBlock rows() const {
        return {destination.rowsAt(b.dx, b.dy), source.rowsAt(b.sx, b.sy), b.w, b.h, &colors};
    }
    PlaneRows alpha() const { return source.getAlphaSurface()->rowsAt(b.sx, b.sy); }
    bool values() const { return (source.getAlphaFlags() & FCVSurface::kAlphaValues) != 0; }
    bool additive() const { return (source.getAlphaFlags() & FCVSurface::kAlphaAdditive) != 0; }
    bool mode(pf::DWORD drawMode) const { return source.getDrawMode() == drawMode; }

    void alphaFull() const { surface::alphaPaletteRows(rows(), alpha(), values(), surface::kOpaqueLevel); }

    // Index as opacity, through the alpha plane instead when it is used.
    void opacity(int level, bool alphaUsed) const {
        if (alphaUsed) {
            alphaFull();
        } else {
            surface::opacityPaletteRows(rows(), level);
        }
    }

    // Additive drawing, through the alpha plane instead when it is used;
    // with the reverse-rows flag the block lands upside down.
    void add(int level, bool alphaUsed) const {
        if (alphaUsed) {
            alphaFull();
            return;
        }
        surface::PaletteBlock r = rows();
        if ((source.getFlags() & FCVSurface::kReverseRows) != 0) r.dst = r.dst.upsideDown(r.h);
        surface::additivePaletteRows(r, {}, level);
    }
};

// The key as the blits compare it: −1 becomes the top-left index.
int resolveKey(const FCVSurface& source, int key) {
    return key == FCVSurface::kTopLeftKey ? source.getPixel(0, 0) : key;
}

// Clips the block against the 32-bit destination and the source; false
// when nothing is left or a surface has no bitmap.
bool clipInto(const FCVSurface& source, const FCVSurface24& destination, BlitBlock& b) {
    if (!source.hasBitmap() || !destination.hasBitmap()) return false;
    if (!surface::clipBlock(b, destination.getWidth(), destination.getHeight(), source.getWidth(),
                            source.getHeight())) {
        return false;
    }
    pf::GdiFlush();
    return true;
}

// The block transfer, key resolved.
void bltDraw(const PaletteDraw& d, int key) {
    // The ignore-alpha flag of bltOpaque holds for every branch of the blit.
    const bool alphaUsed =
        d.source.isAlphaEnabled() && (d.source.getFlags() & FCVSurface::kIgnoreAlpha) == 0;
    if (key != FCVSurface::kNoKey) {
        if (alphaUsed) {
            d.alphaFull();
        } else {
            surface::copyPaletteRows(d.rows(), key);
        }
        return;
    }
    if (d.mode(FCVSurface::kDrawIndexOpacity)) {
        d.opacity(surface::kOpaqueLevel, alphaUsed);
    } else if (alphaUsed) {
        d.alphaFull();
    } else if (d.additive()) {
        d.add(surface::kOpaqueLevel, false);
    } else {
        surface::copyPaletteRows(d.rows(), FCVSurface::kNoKey);
    }
}

// The blend at level 1..16, key resolved.
void blendDraw(const PaletteDraw& d, int level, int key) {
    const bool alphaUsed = d.source.isAlphaEnabled();
    if (d.mode(FCVSurface::kDrawNibble)) {
        surface::nibblePaletteRows(d.rows(), level, key);
    } else if (key == FCVSurface::kNoKey && d.mode(FCVSurface::kDrawIndexOpacity)) {
        d.opacity(level, alphaUsed);
    } else if (level == surface::kOpaqueLevel) {
        bltDraw(d, key);
    } else if (key == FCVSurface::kNoKey && d.additive()) {
        d.add(level, alphaUsed);
    } else if (alphaUsed) {
        surface::alphaPaletteRows(d.rows(), d.alpha(), d.values(), level);
    } else {
        surface::levelPaletteRows(d.rows(), level, key);
    }
}

// The mask blend at level 1..16, key resolved; the mask is read at (dx +
// offsetX + i, dy + offsetY + j) for pixel (i, j) of the block.
void maskBlendDraw(PaletteDraw& d, const FCVSurface* mask, std::int64_t offsetX, std::int64_t offsetY,
                   int level, int key) {
    if (mask == nullptr || !mask->hasBitmap()) {
        blendDraw(d, level, key);
        return;
    }
    const bool alphaUsed = d.source.isAlphaEnabled();
    if (d.mode(FCVSurface::kDrawNibble)) {
        surface::nibblePaletteRows(d.rows(), level, key);
        return;
    }
    if (d.mode(FCVSurface::kDrawIndexOpacity)) {
        d.opacity(level, alphaUsed);
        return;
    }
    // Where the mask does not reach, nothing is drawn (as for a mask byte 0).
    if (!surface::clipToPicture(d.b, offsetX, offsetY, mask->getWidth(), mask->getHeight())) return;
    const PlaneRows maskRows =
        mask->rowsAt(static_cast<int>(d.b.dx + offsetX), static_cast<int>(d.b.dy + offsetY));
    if (alphaUsed) {
        surface::maskAlphaPaletteRows(d.rows(), d.alpha(), d.values(), maskRows, {}, level);
    } else if (d.additive()) {
        surface::additivePaletteRows(d.rows(), maskRows, level);
    } else {
        surface::maskLevelPaletteRows(d.rows(), maskRows, level, key);
    }
}

}  // namespace

void FCVSurface::blt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int key) const {
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipInto(*this, destination, b)) return;
    bltDraw(PaletteDraw(*this, destination, b), resolveKey(*this, key));
}

void FCVSurface::bltOpaque(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
    bltIgnoringAlpha(destination, dx, dy, sx, sy, w, h, key);
}

void FCVSurface::blend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
                       int key) const {
    level = surface::clampLevel(level);
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (level == 0 || !clipInto(*this, destination, b)) return;
    blendDraw(PaletteDraw(*this, destination, b), level, resolveKey(*this, key));
}

void FCVSurface::maskBlend(FCVSurface24& destination, const FCVSurface* mask, int dx, int dy, int sx, int sy,
                           int w, int h, int level, int key) const {
    level = surface::clampLevel(level);
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (level == 0 || !clipInto(*this, destination, b)) return;
    PaletteDraw d(*this, destination, b);
    maskBlendDraw(d, mask, 0, 0, level, resolveKey(*this, key));
}

void FCVSurface::maskBlendAt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                             const FCVSurface* mask, int mx, int my, int level, int key) const {
    level = surface::clampLevel(level);
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (level == 0 || !clipInto(*this, destination, b)) return;
    PaletteDraw d(*this, destination, b);
    maskBlendDraw(d, mask, std::int64_t{mx} - b.dx, std::int64_t{my} - b.dy, level, resolveKey(*this, key));
}

void FCVSurface::switchBlend(FCVSurface24& destination, const FCVSurface& switches, const FCVSurface* mask,
                             int dx, int dy, int sx, int sy, int w, int h, int level) const {
    level = surface::clampLevel(level);
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (!clipInto(*this, destination, b)) return;
    if (mask != nullptr && !mask->hasBitmap()) mask = nullptr;
    PaletteDraw d(*this, destination, b);
    const bool alphaUsed = isAlphaEnabled();
    if (d.mode(kDrawNibble)) {
        surface::nibblePaletteRows(d.rows(), level, kNoKey);
        return;
    }
    if (d.mode(kDrawIndexOpacity)) {
        d.opacity(level, alphaUsed);
        return;
    }
    if (d.additive() && mask == nullptr) {
        d.add(level, alphaUsed);
        return;
    }
    if (d.additive()) {
        if (!surface::clipToPicture(d.b, 0, 0, mask->getWidth(), mask->getHeight())) return;
        surface::additivePaletteRows(d.rows(), mask->rowsAt(d.b.dx, d.b.dy), level);
        return;
    }
    if (!alphaUsed) {
        if (level != 0) maskBlendDraw(d, mask, 0, 0, level, kNoKey);
        return;
    }
    // The switch plane lies in this surface's coordinates, the mask in the
    // destination's; where either does not reach, nothing is drawn.
    if (!switches.hasBitmap() || !surface::clipToPicture(d.b, std::int64_t{d.b.sx} - d.b.dx,
                                                         std::int64_t{d.b.sy} - d.b.dy, switches.getWidth(),
                                                         switches.getHeight())) {
        return;
    }
    PlaneRows maskRows;
    if (mask != nullptr) {
        if (!surface::clipToPicture(d.b, 0, 0, mask->getWidth(), mask->getHeight())) return;
        maskRows = mask->rowsAt(d.b.dx, d.b.dy);
    }
    surface::maskAlphaPaletteRows(d.rows(), d.alpha(), d.values(), maskRows, switches.rowsAt(d.b.sx, d.b.sy),
                                  level);
}

void FCVSurface::blend(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
                       int key) const {
    if (level < kFirstPatternLevel || !hasBitmap() || !destination.hasBitmap()) return;
    BlitBlock b{dx, dy, sx, sy, w, h};
    if (!surface::clipBlock(b, destination.getWidth(), destination.getHeight(), getWidth(), getHeight())) return;
    pf::GdiFlush();
    if (key == kTopLeftKey) key = getPixel(0, 0);
    // Only the key's low byte is compared; a pixel never equals −1.
    const int skipped = key == kNoKey ? -1 : (key & 0xFF);
    const surface::Rows<pf::BYTE> to = destination.rowsAt(b.dx, b.dy);
    const surface::Rows<pf::BYTE> from = rowsAt(b.sx, b.sy);

    if (level < 0) {
        const std::uint16_t pattern = kStipples[static_cast<std::size_t>(level - kFirstPatternLevel)];
        for (int j = 0; j < b.h; ++j) {
            pf::BYTE* out = to[j];
            const pf::BYTE* in = from[j];
            const unsigned rowBits = (pattern >> (4 * (j & 3))) & 0xF;
            for (int i = 0; i < b.w; ++i) {
                if ((rowBits >> (i & 3) & 1) != 0 && in[i] != skipped) out[i] = in[i];
            }
        }
        return;
    }
    // Every period-th pixel of the block in row order, the count running on
    // from one row to the next.
    const int period = level > 1 ? level : 1;
    int counter = period;
    for (int j = 0; j < b.h; ++j) {
        pf::BYTE* out = to[j];
        const pf::BYTE* in = from[j];
        for (int i = 0; i < b.w; ++i) {
            if (--counter != 0) continue;
            counter = period;
            if (in[i] != skipped) out[i] = in[i];
        }
    }
}

void FCVSurface::blurKeyed(pf::DWORD* destination, std::ptrdiff_t destinationStride, const pf::BYTE* source,
                           std::ptrdiff_t sourceStride, int w, int h, int key) const {
    if (destination == nullptr || source == nullptr || getColorTable() == nullptr || w < 3 || h < 3) return;
    const pf::RGBQUAD* table = getColorTable();
    const auto sourceRow = [&](int j) { return source + j * sourceStride; };
    const auto destinationRow = [&](int j) {
        return reinterpret_cast<pf::DWORD*>(reinterpret_cast<pf::BYTE*>(destination) + j * destinationStride);
    };
    constexpr int kWeights = 10;  // nine cells, the centre twice
    for (int j = 1; j + 1 < h; ++j) {
        const pf::BYTE* rows[3] = {sourceRow(j - 1), sourceRow(j), sourceRow(j + 1)};
        pf::DWORD* out = destinationRow(j);
        for (int i = 1; i + 1 < w; ++i) {
            const pf::BYTE centre = rows[1][i];
            if (centre == key) continue;
            int blue = 0, green = 0, red = 0;
            for (const pf::BYTE* row : rows) {
                for (int k = i - 1; k <= i + 1; ++k) {
                    const pf::RGBQUAD& e = table[row[k]];
                    blue += e.rgbBlue;
                    green += e.rgbGreen;
                    red += e.rgbRed;
                }
            }
            const pf::RGBQUAD& c = table[centre];
            blue = (blue + c.rgbBlue) / kWeights;
            green = (green + c.rgbGreen) / kWeights;
            red = (red + c.rgbRed) / kWeights;
            out[i] = (out[i] & 0xFF000000) | static_cast<pf::DWORD>(red << 16 | green << 8 | blue);
        }
    }
}
