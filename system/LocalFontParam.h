// LocalFontParam: the player's colours of one message area, which the
// message frame applies over the area's own: the message text's colour set
// and the name's, each a text colour, an edge colour and a shadow colour
// (Windows colour values, kUnset when not set) and the shadow's offset.
// The flags tell which sets carry an edge or a shadow; they are rebuilt
// whenever a set is stored.
#pragma once

#include <cstdint>

class LocalFontParam {
public:
    static constexpr std::uint32_t kUnset = 0xFFFFFFFF;
    // The colour sets.
    static constexpr int kMessage = 0;
    static constexpr int kName = 1;
    // The flag bits: the message set's edge and shadow, the name set's.
    static constexpr std::uint32_t kMessageEdge = 0x1;
    static constexpr std::uint32_t kMessageShadow = 0x2;
    static constexpr std::uint32_t kNameEdge = 0x100;
    static constexpr std::uint32_t kNameShadow = 0x200;

    struct ColorSet {
        std::uint32_t text = kUnset;
        std::uint32_t edge = kUnset;
        std::uint32_t shadow = kUnset;
        int shadowX = 0;
        int shadowY = 0;
    };

    LocalFontParam() { clear(); }

    // Id -1, no flags, every colour unset, the offsets 0.
    void clear();
    // Stores the set (kMessage or kName; another does nothing); its flag
    // byte is cleared, then its edge bit set when the edge colour is not
    // kUnset and its shadow bit when the shadow colour is not.
    void setColors(int which, std::uint32_t text, std::uint32_t edge, std::uint32_t shadow, int x, int y);

    int id = -1;
    std::uint32_t flags = 0;
    ColorSet message;
    ColorSet name;
};
