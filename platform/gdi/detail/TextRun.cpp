/*
 * Turns bytes into positioned glyphs in one pass, with the run's growing width serving as the pen
 * position of the next character.
 */
#include "platform/gdi/detail/TextRun.h"

#include "platform/text/CodePage.h"

namespace platform::font {

TextRun layOutRun(ScaledFont& font, UINT codePage, const char* text, int count) {
    TextRun run;
    run.codePage = codePage;
    if (text == nullptr || count <= 0) return run;
    run.chars.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count;) {
        RunChar c;
        c.offset = i;
        const auto lead = static_cast<BYTE>(text[i]);
        // A lead byte in last place has no partner and stays a one-byte character. Otherwise 0x82
        // followed by 0xA0 becomes code 0x82A0.
        if (IsDBCSLeadByteEx(codePage, lead) && i + 1 < count) {
            c.length = 2;
            c.code = (static_cast<UINT>(lead) << 8) | static_cast<BYTE>(text[i + 1]);
        } else {
            c.code = lead;
        }
        c.x = run.width;
        c.glyph = font.glyph(codePage, c.code);
        run.width += c.glyph->advance;
        i += c.length;
        run.chars.push_back(std::move(c));
    }
    return run;
}

}  // namespace platform::font
