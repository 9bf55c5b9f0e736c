// Small 8-bit pictures for the tests of the stretches and transforms.
#pragma once

#include <vector>

#include "surface/FCVSurface.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace surface::test {

// A surface of the given pixels, top row first.
inline FCVSurface surfaceOf(int w, int h, const std::vector<int>& pixels) {
    FCVSurface s(w, h, 0);
    paint(s, [&](int x, int y) { return pixels[static_cast<std::size_t>(y * w + x)]; });
    return s;
}

// Every pixel tells its position: 10 × y + x.
inline FCVSurface numbered(int w, int h) {
    FCVSurface s(w, h, 0);
    paint(s, [](int x, int y) { return 10 * y + x; });
    return s;
}

}  // namespace surface::test
