// The gallery's picture geometry: the largest rectangle of a picture's
// proportions that fits the screen, centred where space is left.
#pragma once

#include "foundation/FCRect.h"

namespace cgmode {

// A picture of width × height fitted into a screen of screenWidth ×
// screenHeight: a picture narrower than high takes the full screen height
// unless its width then exceeds the screen's, any other the full screen
// width unless its height then exceeds the screen's; integer quotients,
// centred by half the space left. An empty rectangle for a side of 0.
inline FCRect fitRect(int width, int height, int screenWidth, int screenHeight) {
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
    long long w = 0;
    long long h = 0;
    if (width < height) {
        h = screenHeight;
        w = static_cast<long long>(screenHeight) * width / height;
        if (w > screenWidth) {
            w = screenWidth;
            h = static_cast<long long>(screenWidth) * height / width;
        }
    } else {
        w = screenWidth;
        h = static_cast<long long>(screenWidth) * height / width;
        if (h > screenHeight) {
            h = screenHeight;
            w = static_cast<long long>(screenHeight) * width / height;
        }
    }
    const auto x = static_cast<pf::LONG>((screenWidth - w) / 2);
    const auto y = static_cast<pf::LONG>((screenHeight - h) / 2);
    return {x, y, x + static_cast<pf::LONG>(w), y + static_cast<pf::LONG>(h)};
}

}  // namespace cgmode
