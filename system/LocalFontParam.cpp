/*
 * Keeps two colour sets and a flag word that follows them.
 */
#include "system/LocalFontParam.h"

void LocalFontParam::clear() {
    id = -1;
    flags = 0;
    message = ColorSet{};
    name = ColorSet{};
}

void LocalFontParam::setColors(int which, std::uint32_t text, std::uint32_t edge, std::uint32_t shadow, int x,
                               int y) {
    if (which != kMessage && which != kName) return;
    ColorSet& set = which == kMessage ? message : name;
    set = ColorSet{text, edge, shadow, x, y};
    // The name's bits are the message's moved up by 8, 0x1 becoming 0x100, so clearing one byte
    // spares the other set's flags.
    const int shift = which == kMessage ? 0 : 8;
    flags &= ~(0xFFu << shift);
    if (edge != kUnset) flags |= kMessageEdge << shift;
    if (shadow != kUnset) flags |= kMessageShadow << shift;
}
