// UxDisplayMode: one display mode as the monitor lists hold it (bits per
// pixel, width, height, display flags, frequency), taken from a DEVMODEA.
#pragma once

#include "platform/windows/Monitor.h"
#include "platform/kernel/Types.h"

class UxDisplayMode {
public:
    UxDisplayMode() = default;
    UxDisplayMode(pf::LONG bits, pf::LONG width, pf::LONG height, pf::LONG displayFlags, pf::LONG frequency);
    explicit UxDisplayMode(const pf::DEVMODEA& mode);

    // Same bits, a frequency of 0 or the same one, and the aspect of
    // width x height.
    bool sameAspect(pf::LONG bitsPerPixel, pf::LONG freq, pf::LONG w, pf::LONG h) const;
    // Bits equal, frequency 0 or equal, width and height within the ranges.
    bool inRange(pf::LONG bitsPerPixel, pf::LONG freq, pf::LONG minW, pf::LONG maxW, pf::LONG minH,
                 pf::LONG maxH) const;
    // At least w x h.
    bool atLeast(pf::LONG w, pf::LONG h) const;

    bool operator==(const UxDisplayMode&) const = default;

    pf::LONG bits = 0;
    pf::LONG width = 0;
    pf::LONG height = 0;
    pf::LONG flags = 0;
    pf::LONG frequency = 0;
};
