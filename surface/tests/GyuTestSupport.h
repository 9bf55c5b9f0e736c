// Pictures and files for the GYU tests.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/kernel/Types.h"
#include "surface/FCDib.h"

namespace surface::test {

using Bytes = std::vector<pf::BYTE>;

// A DIB of the size and bit count whose pixel bytes come from pick (x, y,
// byte index within the pixel); 8-bit DIBs get a colour table that is not a
// grey ramp.
template <class Pick>
void makeDib(FCDib& dib, int width, int height, int bits, Pick pick) {
    dib.create(width, height, bits);
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            dib.colorTable()[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(255 - i),
                                              static_cast<pf::BYTE>(i * 3), 0};
        }
    }
    const int step = bits / 8;
    for (int y = 0; y < height; ++y) {
        pf::BYTE* row = dib.pixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            for (int b = 0; b < step; ++b) row[x * step + b] = static_cast<pf::BYTE>(pick(x, y, b));
        }
    }
}

// A pattern that compresses well, and one that does not.
inline int smooth(int x, int y, int b) { return (x / 3 * 17 + y / 2 * 29 + b * 80) & 0xFF; }
inline int noise(int x, int y, int b) {
    std::uint32_t v = static_cast<std::uint32_t>(x * 7919 + y * 104729 + b * 1299709);
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    v *= 2654435761u;
    return static_cast<int>(v >> 24);
}

// The picture's pixel bytes row by row from the top, padding left out.
Bytes pixelBytes(const FCDib& dib);

// The file of a picture encoded with the key and mode whose stored key is
// then set to 0, so that it takes the caller's key; key receives the key it
// was scrambled with.
Bytes keylessGyu(const FCDib& color, pf::LONG requested, pf::DWORD mode, pf::LONG& key);

// A memory file holding the bytes, positioned at its start.
void openBytes(FCFile& file, const Bytes& bytes);

}  // namespace surface::test
