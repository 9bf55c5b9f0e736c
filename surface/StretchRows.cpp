/*
 * Clips a run to the destination and maps each remaining position to a source position by
 * fixed-point steps.
 */
#include "surface/StretchRows.h"

#include <algorithm>

namespace surface {

std::vector<int> nearestPositions(const NearestAxis& axis, int bits, int extent, int& first) {
    const std::int64_t begin = std::max<std::int64_t>(axis.start, 0);
    const std::int64_t end = std::min<std::int64_t>(axis.start + axis.length, extent);
    first = static_cast<int>(begin);
    std::vector<int> positions;
    if (begin >= end) return positions;
    positions.reserve(static_cast<std::size_t>(end - begin));
    // The offset counts from axis.start, not from the clipped begin: with start −2, origin 0, bits
    // 16 and step 32768, p = 1 gives (3 × 32768) >> 16 = 1.
    for (std::int64_t p = begin; p < end; ++p) {
        // Any step and run length fit 128 bits; a negative step shifts
        // arithmetically.
        const __int128 s = axis.origin + ((static_cast<__int128>(p - axis.start) * axis.step) >> bits);
        positions.push_back(s >= axis.low && s < axis.high ? static_cast<int>(s) : -1);
    }
    return positions;
}

}  // namespace surface
