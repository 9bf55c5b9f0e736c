// The objects behind the GDI handles and the registry that tells live
// handles from dead ones. Only the layer's GDI code (and code that extends
// it: window contexts, fonts, text) includes this header.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Gdi.h"

namespace platform::gdi {

// A picture as the copy and drawing routines see it: rows from the top down
// through a signed pitch, whatever the storage order.
struct PixelImage {
    BYTE* top = nullptr;             // first byte of the top row
    std::ptrdiff_t pitch = 0;        // bytes from a row to the row below
    int width = 0;
    int height = 0;
    int bitCount = 0;                // 1, 4, 8, 16, 24 or 32
    const RGBQUAD* colors = nullptr; // colour table, for 8 bits or fewer
    int colorCount = 0;
    DWORD masks[3] = {0, 0, 0};      // red, green, blue masks of 16- and 32-bit pixels

    // Whether rows of the two pictures may share bytes.
    bool sharesMemoryWith(const PixelImage& other) const;
};

// Bytes in a row of width pixels of bitCount bits, padded to 4.
std::size_t dibStride(LONG width, int bitCount);

class DibSection final : public GdiBitmap {
public:
    // Pixel memory must come from allocatePixels; the section frees it.
    DibSection(const BITMAPINFOHEADER& header, BYTE* pixels, std::size_t size);
    ~DibSection() override;

    static BYTE* allocatePixels(std::size_t size);

    BITMAPINFOHEADER header;            // biHeight keeps its sign
    std::array<RGBQUAD, 256> colors{};  // the colour table of an 8-bit section
    BYTE* bits;
    std::size_t size;
    bool isDibSection = true;           // false for the stock 1 x 1 bitmap

    PixelImage image();
};

class LogicalPalette final : public GdiPalette {
public:
    explicit LogicalPalette(std::vector<PALETTEENTRY> entries) : entries(std::move(entries)) {}
    std::vector<PALETTEENTRY> entries;
};

class Pen final : public GdiPen {
public:
    Pen(int style, int width, COLORREF color) : style(style), width(width), color(color) {}
    int style;
    int width;
    COLORREF color;
};

class Brush final : public GdiBrush {
public:
    Brush(UINT style, COLORREF color) : style(style), color(color) {}
    UINT style;
    COLORREF color;
};

// Where a context draws, in picture coordinates: the context's (0, 0) lies at
// origin, and only the clip rectangle (inside the picture) may be touched.
struct DrawTarget {
    PixelImage image;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};
};

}  // namespace platform::gdi

namespace platform {

// The object behind an HDC.
class DeviceContext {
public:
    enum class Kind { Memory, Frame };

    explicit DeviceContext(Kind kind) : kind(kind) {}

    Kind kind;
    FrameTarget frame;  // for Kind::Frame
    // The selected object of each type, indexed by OBJ_ number.
    std::array<GdiObject*, 8> selected{};
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = 0;
    UINT textAlign = 0;  // TA_ flags
    int stretchMode = BLACKONWHITE;

    gdi::DibSection* bitmap() const { return static_cast<gdi::DibSection*>(selected[OBJ_BITMAP]); }
    gdi::Pen* pen() const { return static_cast<gdi::Pen*>(selected[OBJ_PEN]); }
    gdi::Brush* brush() const { return static_cast<gdi::Brush*>(selected[OBJ_BRUSH]); }
    gdi::LogicalPalette* palette() const {
        return static_cast<gdi::LogicalPalette*>(selected[OBJ_PAL]);
    }

    gdi::DrawTarget target() const;
};

}  // namespace platform

namespace platform::gdi {

// Registry of live handles. New objects are entered here by their creators
// (contexts by CreateCompatibleDC and createFrameDC); lookups answer null
// for anything not live (or, for objects, not of the asked type).
void registerObject(GdiObject* object);
DeviceContext* liveContext(HDC dc);
GdiObject* liveObject(HGDIOBJ object);
template <class T>
T* liveObjectOf(HGDIOBJ object, DWORD type) {
    GdiObject* live = liveObject(object);
    return live != nullptr && live->objectType() == type ? static_cast<T*>(live) : nullptr;
}

// The stock font every new context starts with (Font.h: defaultFont).
GdiObject* stockFont();

// The 20 static colours of a true-colour display as the 256-entry system
// palette (zero between index 9 and 246).
const std::array<PALETTEENTRY, 256>& systemPalette();

}  // namespace platform::gdi
