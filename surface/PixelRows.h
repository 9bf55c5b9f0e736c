// Blocks of pixel rows as both surface depths store them, and the moves of
// whole pixels that do not depend on the depth: mirroring in place,
// mirrored copies, shifting rows and filling. The 32-bit surfaces and the
// 8-bit planes (pictures, masks, alpha planes) walk their rows through the
// same code.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace surface {

// A block of rows in memory: the block's first pixel in its top row and the
// distance, in pixels, from one row to the row below it (negative for a
// picture stored bottom-up).
template <class Pixel>
struct Rows {
    Pixel* top = nullptr;
    std::ptrdiff_t step = 0;

    Pixel* operator[](int i) const { return top + static_cast<std::ptrdiff_t>(i) * step; }
    // The same rows, read-only.
    operator Rows<const Pixel>() const { return {top, step}; }
    // The h rows in the opposite order: row i becomes row h − 1 − i.
    Rows upsideDown(int h) const { return {(*this)[h - 1], -step}; }
};

// The row indexes 0 .. h − 1 of a w-pixel block in the order that walks
// its memory upwards: a picture stored bottom-up is walked from its last
// row, since the processor streams ascending addresses from memory far
// faster than descending ones. Blocks that share memory with the block
// (src, of the same width and height) keep the order 0 .. h − 1, so that
// a copy or blend within one picture gives what it always gave.
template <class Pixel, class Other, class Row>
void forEachRowInMemoryOrder(Rows<Pixel> block, Rows<Other> src, int w, int h, Row row) {
    auto span = [w, h](const auto& rows) {
        const auto* first = reinterpret_cast<const char*>(rows[0]);
        const auto* last = reinterpret_cast<const char*>(rows[h - 1]);
        const auto bytes = static_cast<std::ptrdiff_t>(w) * static_cast<std::ptrdiff_t>(sizeof(*rows.top));
        return std::pair{std::min(first, last), std::max(first, last) + bytes};
    };
    const auto [blockBegin, blockEnd] = span(block);
    const auto [srcBegin, srcEnd] = span(src);
    const bool shared = blockBegin < srcEnd && srcBegin < blockEnd;
    if (block.step < 0 && !shared) {
        for (int i = h - 1; i >= 0; --i) row(i);
    } else {
        for (int i = 0; i < h; ++i) row(i);
    }
}

// Swaps rows i and h − 1 − i of the block for i < h / 2.
template <class Pixel>
void flipRows(Rows<Pixel> block, int w, int h) {
    for (int i = 0; i < h / 2; ++i) std::swap_ranges(block[i], block[i] + w, block[h - 1 - i]);
}

// Reverses the pixels of every row of the block.
template <class Pixel>
void reverseRows(Rows<Pixel> block, int w, int h) {
    for (int i = 0; i < h; ++i) std::reverse(block[i], block[i] + w);
}

// Copies w × h pixels row by row, source row i into destination row i.
// With reversed, each source row (src[i] is its leftmost pixel) is read from
// its last pixel back to its first. Overlapping rows give the bytes a
// pixel-by-pixel walk would give, never undefined behaviour.
template <class Pixel>
void copyMirrored(Rows<Pixel> dst, Rows<const Pixel> src, int w, int h, bool reversed) {
    static_assert(std::is_trivially_copyable_v<Pixel>);
    for (int i = 0; i < h; ++i) {
        Pixel* to = dst[i];
        const Pixel* from = src[i];
        if (!reversed) {
            std::memmove(to, from, static_cast<std::size_t>(w) * sizeof(Pixel));
            continue;
        }
        for (int x = 0; x < w; ++x) to[x] = from[w - 1 - x];
    }
}

// Moves the rows of an h-row picture by k rows: up for k > 0 (row y receives
// row y + k), down for k < 0 (row y receives row y − k). The k rows that
// nothing moves into keep what they held. Needs 0 < |k| < h.
template <class Pixel>
void shiftRows(Rows<Pixel> picture, int w, int h, int k) {
    const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(Pixel);
    if (k > 0) {
        for (int y = 0; y + k < h; ++y) std::memmove(picture[y], picture[y + k], bytes);
    } else {
        for (int y = h - 1; y + k >= 0; --y) std::memmove(picture[y], picture[y + k], bytes);
    }
}

// Sets every pixel of the block to the value.
template <class Pixel>
void fillRows(Rows<Pixel> block, int w, int h, Pixel value) {
    for (int i = 0; i < h; ++i) std::fill_n(block[i], w, value);
}

}  // namespace surface
