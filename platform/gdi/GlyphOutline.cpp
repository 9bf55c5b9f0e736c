// GetGlyphOutlineA: glyph metrics and the 1-bit and 17-level bitmaps.
#include <cstring>

#include "platform/gdi/Font.h"
#include "platform/gdi/internal/GdiObjects.h"
#include "platform/kernel/LastError.h"
#include "platform/gdi/internal/FontObject.h"

namespace platform {

namespace {

// Only an exact match counts: a scale of 1.5 has value 1 but a non-zero fract, and the caller
// refuses it.
bool isIdentity(const MAT2& m) {
    auto equals = [](const FIXED& f, short value) { return f.value == value && f.fract == 0; };
    return equals(m.eM11, 1) && equals(m.eM12, 0) && equals(m.eM21, 0) && equals(m.eM22, 1);
}

// Rows end on a 4-byte boundary: a width of 33 takes (33 + 31) / 32 * 4 = 8 bytes as bits and (33
// + 3) & ~3 = 36 at one byte per pixel.
DWORD rowBytes(UINT format, int width) {
    const auto w = static_cast<DWORD>(width);
    return format == GGO_BITMAP ? (w + 31) / 32 * 4 : (w + 3) & ~3u;
}

void writeGray4(const font::Glyph& glyph, BYTE* out, DWORD pitch) {
    for (int y = 0; y < glyph.height; ++y) {
        BYTE* row = out + y * pitch;
        for (int x = 0; x < glyph.width; ++x) row[x] = static_cast<BYTE>(font::grayLevel(glyph.at(x, y)));
    }
}

// Only sets bits, so the caller must have cleared the buffer. The leftmost pixel is the high bit:
// x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of its row.
void writeBitmap(const font::Glyph& glyph, BYTE* out, DWORD pitch) {
    for (int y = 0; y < glyph.height; ++y) {
        BYTE* row = out + y * pitch;
        for (int x = 0; x < glyph.width; ++x) {
            if (font::isInked(glyph.at(x, y))) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    }
}

}  // namespace

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                       void* buffer, const MAT2* transform) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr || metrics == nullptr || transform == nullptr || !isIdentity(*transform) ||
        (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_GRAY4_BITMAP)) {
        return failWith(ERROR_INVALID_PARAMETER, GDI_ERROR);
    }
    font::ScaledFont* face = gdi::fontOf(*context)->scaled();
    if (face == nullptr) return failWith(ERROR_INVALID_HANDLE, GDI_ERROR);
    // GGO_BITMAP draws in black and white with its own hinting; the metrics
    // and the grey levels come from the anti-aliased glyph.
    const auto glyph =
        face->glyph(CP_ACP, code, format == GGO_BITMAP ? font::Rendering::Mono : font::Rendering::Smooth);
    GLYPHMETRICS gm{};
    gm.gmCellIncX = static_cast<short>(glyph->advance);
    gm.gmCellIncY = 0;
    if (glyph->width > 0) {
        gm.gmBlackBoxX = static_cast<UINT>(glyph->width);
        gm.gmBlackBoxY = static_cast<UINT>(glyph->height);
        gm.gmptGlyphOrigin = POINT{glyph->left, glyph->top};
    } else {
        // A character without pixels reports a 1 x 1 box at the pen.
        gm.gmBlackBoxX = 1;
        gm.gmBlackBoxY = 1;
        gm.gmptGlyphOrigin = POINT{0, 0};
    }
    if (format == GGO_METRICS) {
        *metrics = gm;
        return 0;
    }
    // The size comes from the glyph itself, not from the 1 x 1 box reported above, so a glyph of
    // zero width needs 0 bytes.
    const DWORD pitch = rowBytes(format, glyph->width);
    const DWORD needed = pitch * static_cast<DWORD>(glyph->height);
    // A size query: no pixels are written, but the metrics are.
    if (buffer == nullptr || size == 0) {
        *metrics = gm;
        return needed;
    }
    // Fails before metrics or buffer are touched; gm is copied out only on the paths that succeed.
    if (size < needed) return failWith(ERROR_INSUFFICIENT_BUFFER, GDI_ERROR);
    auto* out = static_cast<BYTE*>(buffer);
    // Clears the row padding as well as the pixels, and nothing beyond the needed bytes, however
    // large size is.
    std::memset(out, 0, needed);
    if (format == GGO_BITMAP) {
        writeBitmap(*glyph, out, pitch);
    } else {
        writeGray4(*glyph, out, pitch);
    }
    *metrics = gm;
    return needed;
}

}  // namespace platform
