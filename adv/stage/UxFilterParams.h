// UxFilterParams: one filter of the adventure system's surface and layer
// filters: the layer it applies to (layerFilter only: -1 the composed
// screen, 0..223 that layer, anything else the work surface), the kind and
// the kind's four values.
//
// Kinds: 0 invert, 1 mirror left to right and 2 upside down over the area
// (p1, p2, p3, p4) = (x, y, w, h) (0 for w or h: the full size), 3 tint
// with the colour p1 (0x00RRGGBB), 4 box blur of size p1 (3, 5, 7 or 9),
// 5 mosaic of p1 × p2 blocks, 6 AND (p1 = 0), OR (1) or XOR (2) with p2.
#pragma once

#include <cstdint>

class UxFilterParams {
public:
    static constexpr int kInvert = 0;
    static constexpr int kFlipLeftRight = 1;
    static constexpr int kFlipUpsideDown = 2;
    static constexpr int kTint = 3;
    static constexpr int kBoxBlur = 4;
    static constexpr int kMosaic = 5;
    static constexpr int kBitOp = 6;
    // The layer value that names the viewport's composed screen.
    static constexpr int kScreen = -1;

    UxFilterParams() = default;
    UxFilterParams(std::int32_t layerIndex, std::int32_t filterKind, std::int32_t a = 0, std::int32_t b = 0,
                   std::int32_t c = 0, std::int32_t d = 0)
        : layer(layerIndex), kind(filterKind), p1(a), p2(b), p3(c), p4(d) {}

    bool operator==(const UxFilterParams&) const = default;

    // Box blur sizes the filter accepts; other sizes change nothing.
    static bool isBlurSize(int size) { return size == 3 || size == 5 || size == 7 || size == 9; }

    std::int32_t layer = 0;
    std::int32_t kind = 0;
    std::int32_t p1 = 0;
    std::int32_t p2 = 0;
    std::int32_t p3 = 0;
    std::int32_t p4 = 0;
};
