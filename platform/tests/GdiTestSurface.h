// A DIB section selected into its own memory context, with direct pixel
// access, for the GDI tests.
#pragma once

#include <vector>

#include "platform/gdi/Gdi.h"

namespace platform::test {

std::vector<RGBQUAD> greyRamp();

class TestSurface {
public:
    // bitCount 8 or 32; 8-bit surfaces take the colour table given.
    TestSurface(int width, int height, int bitCount, bool topDown = false,
                const std::vector<RGBQUAD>& colors = greyRamp());
    ~TestSurface();
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    BYTE* bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const;

    // Row y counted from the top of the picture.
    BYTE* row(int y) const;
    // The raw pixel: the 32-bit word, or the colour-table index.
    DWORD pixel(int x, int y) const;
    void setPixel(int x, int y, DWORD value);
    void fill(DWORD value);
    // All raw pixels, top row first.
    std::vector<DWORD> pixels() const;
    // All pixels as 0x00RRGGBB colours, top row first.
    std::vector<DWORD> colors() const;

private:
    int width_;
    int height_;
    int bitCount_;
    bool topDown_;
    HBITMAP bitmap_ = nullptr;
    BYTE* bits_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Selects an object into a context for a scope; then puts back what it
// replaced and deletes the object (stock objects stay).
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object);
    ~ScopedSelection();
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ previous_;
};

// A target over a buffer of width × height pixels, top row first in the
// buffer, or seen from its last row with a negative pitch when bottomUp.
FrameTarget frameOver(std::vector<DWORD>& buffer, LONG width, LONG height, POINT origin, RECT clip,
                      bool bottomUp = false);

}  // namespace platform::test
