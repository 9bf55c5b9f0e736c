// AutoSaveParams: one automatic save: the layer limit of its thumbnail
// (negative: no thumbnail), a value the autosave command may give (not
// read), the memo (empty: string register 1) and the overlay picture of
// the thumbnail (none when empty, "*" or the number -1).
#pragma once

#include <cstdint>

#include "foundation/FCString.h"

class AutoSaveParams {
public:
    AutoSaveParams() = default;
    AutoSaveParams(std::int32_t limit, const char* memoText)
        : layerLimit(limit), memo(memoText != nullptr ? memoText : "") {}

    // Whether the overlay names a picture.
    bool hasOverlay() const;

    std::int32_t layerLimit = 0;
    std::uint32_t value = 0;
    FCString memo;
    FCString overlay;
};
