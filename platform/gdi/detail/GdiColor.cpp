/*
 * Matches 24-bit colours to the entries of a colour table of at most 256 entries. The constructor
 * orders the indices by red; nearest answers from a small cache and otherwise runs search, which
 * scans outwards in that order; pixelValue uses a matcher for a single COLORREF. The table is held
 * by pointer and answers are cached, so it must outlive the matcher and keep its colours
 * meanwhile.
 */
#include "platform/gdi/detail/GdiColor.h"

#include <algorithm>

namespace platform::gdi {

ColorMatcher::ColorMatcher(const RGBQUAD* table, int count)
    : table_(table), count_(std::clamp(count, 0, 256)) {
    for (int i = 0; i < count_; ++i) byRed_[i] = static_cast<BYTE>(i);
    std::stable_sort(byRed_.begin(), byRed_.begin() + count_,
                     [table](BYTE a, BYTE b) { return table[a].rgbRed < table[b].rgbRed; });
}

BYTE ColorMatcher::nearest(DWORD rgb) {
    rgb &= 0x00FFFFFF;
    // The top ten bits of the product pick one of 1024 slots; colours that share a slot replace
    // each other.
    const DWORD slot = (rgb * 2654435761u) >> (32 - kCacheBits);
    const DWORD key = rgb | 0x01000000;
    if (keys_[slot] != key) {
        keys_[slot] = key;
        values_[slot] = search(rgb);
    }
    return values_[slot];
}

BYTE ColorMatcher::search(DWORD rgb) const {
    const int red = (rgb >> 16) & 0xFF;
    const int green = (rgb >> 8) & 0xFF;
    const int blue = rgb & 0xFF;
    // With an empty table nothing is considered and index 0 is returned.
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    auto consider = [&](int i) {
        const int dr = table_[i].rgbRed - red;
        const int dg = table_[i].rgbGreen - green;
        const int db = table_[i].rgbBlue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance || (distance == bestDistance && i < best)) {
            bestDistance = distance;
            best = i;
        }
    };
    // Walk outwards from the first entry whose red is not below the colour's;
    // a side ends where red alone is farther than the best match so far.
    const BYTE* order = byRed_.data();
    const int start = static_cast<int>(
        std::lower_bound(order, order + count_, red,
                         [this](BYTE i, int r) { return table_[i].rgbRed < r; }) -
        order);
    for (int up = start, down = start - 1; up < count_ || down >= 0;) {
        if (up < count_) {
            const int dr = table_[order[up]].rgbRed - red;
            // Only a strictly greater red distance ends a side, since an entry at an equal
            // distance can still win by its lower index.
            if (dr * dr > bestDistance) {
                up = count_;
            } else {
                consider(order[up++]);
            }
        }
        if (down >= 0) {
            const int dr = red - table_[order[down]].rgbRed;
            if (dr * dr > bestDistance) {
                down = -1;
            } else {
                consider(order[down--]);
            }
        }
    }
    return static_cast<BYTE>(best);
}

DWORD pixelValue(const PixelImage& image, COLORREF color) {
    const DWORD rgb = pixelOfColorRef(color);
    if (image.bitCount != 8) return rgb;
    return ColorMatcher(image.colors, image.colorCount).nearest(rgb);
}

}  // namespace platform::gdi
