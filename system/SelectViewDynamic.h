// SelectViewDynamic: the "dynamic" items of a select view's definition
// text, expanded into layout lines before the view reads the text.
// "dynamic.flags" (low four bits the mode, bit 8 no generated actions,
// bit 9 no generated item lists), "dynamic.items" (N) and
// "dynamic.item.<i>" ("condition, definition"; "|" in the condition is ";",
// an empty condition or "*" holds). Mode 0 places each item whose
// condition holds at the next of "dynamic.locate" places
// ("dynamic.places": "layer.x.y" entries), mode 1 takes explicit
// definitions ("layer.L.item.I...", the first for each layer and item
// wins, "\\" in them breaks lines). Counts walk at most the entries
// present; an item number outside 0 to 255 makes no item.
#pragma once

#include <functional>

#include "foundation/FCString.h"

class UxZpw;

class SelectViewDynamic {
public:
    // The line break between generated lines.
    static constexpr char kLineBreak[] = "\r\n";
    static constexpr unsigned kModeMask = 0xF;
    static constexpr unsigned kModePlaced = 0;
    static constexpr unsigned kModeExplicit = 1;
    static constexpr unsigned kNoActions = 0x100;
    static constexpr unsigned kNoItemLists = 0x200;
    static constexpr int kLastItem = 255;

    using Condition = std::function<bool(const FCString& condition)>;

    // The generated lines, each ended by a line break; empty when there are
    // none. The condition is asked for every entry that is neither empty
    // nor "*".
    static FCString expand(const UxZpw& definition, const Condition& holds);
};
