// FreeType's own rendering of a glyph, as the judge of what the engine's
// glyph paths produce: the font file is loaded afresh, the glyph is
// rendered anti-aliased at a pixel size and handed back with its bearings.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

struct ReferenceGlyph {
    int left = 0;    // columns from the pen to the bitmap
    int top = 0;     // rows from the base line up to the bitmap's top
    int width = 0;
    int height = 0;
    int advance = 0;  // pixels
    std::vector<unsigned char> coverage;  // 0..255, rows top first, no padding

    int at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
    // The coverage as a level 0..16.
    int level(int x, int y) const { return (at(x, y) * 16 + 127) / 255; }
};

// The file fontconfig chooses for a family ("IPAGothic"); empty when none.
std::string fontFileOf(const std::string& family);

// The glyph of a Unicode character at a pixel size (em), light hinting,
// 8-bit anti-aliased; or, black and white, with the hinting for it and the
// coverage 0 or 255. An empty glyph (width 0) when it cannot be rendered.
ReferenceGlyph renderWithFreeType(const std::string& fontFile, int pixelSize, unsigned long character,
                                  bool blackAndWhite = false);

// The font's widest advance at a pixel size (em), in whole pixels as
// FreeType scales it; 0 when the font cannot be read.
int maxAdvanceWithFreeType(const std::string& fontFile, int pixelSize);

}  // namespace platform::testing
