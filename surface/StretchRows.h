// The nearest-neighbour stretch in fixed point, shared by both surface
// depths and by the alpha planes: destination position p of a run that
// starts at `start` reads source position origin + (((p − start) × step) >>
// bits). Positions are computed in 64 bits. Destination positions outside
// the destination picture and source positions outside the source bounds are
// skipped, so no call reads or writes outside a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "surface/PixelRows.h"

namespace surface {

// One axis of a stretch.
struct NearestAxis {
    std::int64_t start = 0;   // first destination position of the run
    std::int64_t length = 0;  // destination positions in the run
    std::int64_t origin = 0;  // source position of the run's first pixel
    std::int64_t step = 0;    // source distance per destination pixel, fixed point
    std::int64_t low = 0;     // source positions read lie in [low, high)
    std::int64_t high = 0;
};

// For each destination position p of the run inside [0, extent), in order:
// the source position, or −1 where it lies outside the source bounds.
// `first` receives the first such destination position.
std::vector<int> nearestPositions(const NearestAxis& axis, int bits, int extent, int& first);

// Copies the stretch into the destination picture, whose pixel (x, y) is
// destination[y][x]; source[y][x] is the source picture's.
template <class Pixel>
void stretchNearest(Rows<Pixel> destination, int width, int height, Rows<const Pixel> source, const NearestAxis& x,
                    const NearestAxis& y, int bits) {
    int left = 0;
    int top = 0;
    const std::vector<int> columns = nearestPositions(x, bits, width, left);
    const std::vector<int> rows = nearestPositions(y, bits, height, top);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] < 0) continue;
        const Pixel* from = source[rows[j]];
        Pixel* to = destination[top + static_cast<int>(j)] + left;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] >= 0) to[i] = from[columns[i]];
        }
    }
}

}  // namespace surface
