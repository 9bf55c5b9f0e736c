// Reading back what windows drew: the framebuffer of a top-level window.
#pragma once

#include <vector>

#include "platform/windows/Painting.h"

namespace platform::testing {

class WindowFrame {
public:
    explicit WindowFrame(HWND topLevel) : window_(topLevel) {}

    // Copies the framebuffer as it is now; false for a window without one.
    bool read() { return readWindowFrame(window_, pixels_, width_, height_); }
    // A pixel (0x00RRGGBB) of the last read; 0xFFFFFFFF outside.
    DWORD at(LONG x, LONG y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    LONG width() const { return width_; }
    LONG height() const { return height_; }

private:
    HWND window_;
    std::vector<DWORD> pixels_;
    LONG width_ = 0;
    LONG height_ = 0;
};

}  // namespace platform::testing
