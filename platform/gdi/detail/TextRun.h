// A run of text laid out on one line: its characters in the active code
// page with their glyphs and pen positions.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/detail/ScaledFont.h"

namespace platform::font {

struct RunChar {
    int offset = 0;  // first byte in the text
    int length = 1;  // 1 or 2 bytes
    UINT code = 0;
    int x = 0;       // pen position, from the start of the run
    std::shared_ptr<const Glyph> glyph;
};

struct TextRun {
    std::vector<RunChar> chars;
    int width = 0;     // the sum of the cell increments
    UINT codePage = 0;  // the code page of the characters' codes
};

// Splits count bytes into characters of the code page (a lead byte with the
// byte after it, when there is one, makes a double-byte character) and
// places them one after another.
TextRun layOutRun(ScaledFont& font, UINT codePage, const char* text, int count);

}  // namespace platform::font
