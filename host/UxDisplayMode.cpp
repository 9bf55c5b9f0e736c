/*
 * Turns a DEVMODEA into a record of signed values and tests it against a wanted depth, frequency,
 * aspect or size, where a wanted frequency of 0 matches any.
 */
#include "host/UxDisplayMode.h"

#include <cstdint>

UxDisplayMode::UxDisplayMode(pf::LONG bitsPerPixel, pf::LONG w, pf::LONG h, pf::LONG displayFlags,
                             pf::LONG freq)
    : bits(bitsPerPixel), width(w), height(h), flags(displayFlags), frequency(freq) {}

UxDisplayMode::UxDisplayMode(const pf::DEVMODEA& mode)
    : UxDisplayMode(static_cast<pf::LONG>(mode.dmBitsPerPel), static_cast<pf::LONG>(mode.dmPelsWidth),
                    static_cast<pf::LONG>(mode.dmPelsHeight), static_cast<pf::LONG>(mode.dmDisplayFlags),
                    static_cast<pf::LONG>(mode.dmDisplayFrequency)) {}

bool UxDisplayMode::sameAspect(pf::LONG bitsPerPixel, pf::LONG freq, pf::LONG w, pf::LONG h) const {
    if (bits != bitsPerPixel) return false;
    if (freq != 0 && freq != frequency) return false;
    // Cross-multiplying compares the ratios without rounding, and 64 bits keep the products from
    // overflowing: 1024x768 against 800x600 gives 614400 on both sides.
    return static_cast<std::int64_t>(w) * height == static_cast<std::int64_t>(h) * width;
}

bool UxDisplayMode::inRange(pf::LONG bitsPerPixel, pf::LONG freq, pf::LONG minW, pf::LONG maxW, pf::LONG minH,
                            pf::LONG maxH) const {
    if (bits != bitsPerPixel) return false;
    if (freq != 0 && freq != frequency) return false;
    // Both ends of each range count as inside.
    return width >= minW && width <= maxW && height >= minH && height <= maxH;
}

bool UxDisplayMode::atLeast(pf::LONG w, pf::LONG h) const { return width >= w && height >= h; }
