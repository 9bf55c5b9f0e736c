/*
 * Asks fontconfig for a font file and FreeType for reference glyphs and advances from it. Each
 * call opens its own library and face and releases both before it returns, so no state passes
 * between calls. A step that fails leaves the result at its defaults.
 */
#include "platform/testing/FreeTypeReference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace platform::testing {

std::string fontFileOf(const std::string& family) {
    std::string out;
    // The format has no line break, so the output is the bare path and needs no trimming.
    FILE* pipe = ::popen(("fc-match -f '%{file}' '" + family + "'").c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[256];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    ::pclose(pipe);
    return out;
}

ReferenceGlyph renderWithFreeType(const std::string& fontFile, int pixelSize, unsigned long character,
                                  bool blackAndWhite) {
    ReferenceGlyph glyph;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return glyph;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0) {
        // A width of 0 tells FreeType to use the height for both. The chain stops at the first
        // failure, and the glyph is then returned empty.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0 &&
            FT_Load_Char(face, character,
                         FT_LOAD_NO_BITMAP | (blackAndWhite ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT)) == 0 &&
            FT_Render_Glyph(face->glyph, blackAndWhite ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.height = static_cast<int>(bitmap.rows);
            // Advances come in 64ths of a pixel, and adding 32 rounds to the nearest: 600 gives
            // 632 >> 6 = 9, 610 gives 642 >> 6 = 10.
            glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
            for (int y = 0; y < glyph.height; ++y) {
                // Rows are pitch bytes apart, which may differ from the width through padding or,
                // in black and white, through packing eight pixels into a byte.
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                // For x = 10 in black and white, x >> 3 picks byte 1 and 0x80 >> 2 tests bit 0x20.
                for (int x = 0; x < glyph.width; ++x) {
                    // Black and white: one bit a pixel, the first in the high bit.
                    const unsigned char value =
                        blackAndWhite ? ((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0) : row[x];
                    glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = value;
                }
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyph;
}

// No glyph is loaded: setting the size is enough for FreeType to scale the face's own metrics.
int maxAdvanceWithFreeType(const std::string& fontFile, int pixelSize) {
    int advance = 0;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return advance;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0)
            advance = static_cast<int>((face->size->metrics.max_advance + 32) >> 6);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return advance;
}

}  // namespace platform::testing
