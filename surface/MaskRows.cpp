/*
 * Combines 8-bit planes in place, row by row, computing in int and narrowing once the result fits
 * a byte. A width or height of zero or less changes nothing.
 */
#include "surface/MaskRows.h"

#include <algorithm>

namespace surface {

void addSaturated(Rows<pf::BYTE> dst, Rows<const pf::BYTE> src, int w, int h) {
    for (int i = 0; i < h; ++i) {
        pf::BYTE* to = dst[i];
        const pf::BYTE* from = src[i];
        // Both bytes promote to int, so 200 + 100 reaches min as 300 and is stored as 255 instead
        // of wrapping to 44.
        for (int x = 0; x < w; ++x) to[x] = static_cast<pf::BYTE>(std::min(to[x] + from[x], 255));
    }
}

void addClamped(Rows<pf::BYTE> block, int w, int h, int amount) {
    // Amounts beyond ±255 clamp every byte the same way as ±255 does.
    amount = std::clamp(amount, -255, 255);
    for (int i = 0; i < h; ++i) {
        pf::BYTE* row = block[i];
        for (int x = 0; x < w; ++x) row[x] = static_cast<pf::BYTE>(std::clamp(row[x] + amount, 0, 255));
    }
}

void multiplyMask(Rows<pf::BYTE> t, Rows<const pf::BYTE> m, int w, int h) {
    for (int i = 0; i < h; ++i) {
        pf::BYTE* target = t[i];
        const pf::BYTE* mask = m[i];
        for (int x = 0; x < w; ++x) {
            const int a = mask[x];
            const int b = target[x];
            if (a == 0 || b == 0) {
                target[x] = 0;
            } else if (a < 254) {
                // Two bytes of 128 give 129 × 129 >> 8 = 65. A mask of 254 or more matches neither
                // branch, which leaves the target unchanged.
                target[x] = static_cast<pf::BYTE>(b < 254 ? ((b + 1) * (a + 1)) >> 8 : a);
            }
        }
    }
}

}  // namespace surface
