// The objects behind the GDI handles and the registry that tells live
// handles from dead ones. Only the layer's GDI code (and code that extends
// it: window contexts, fonts, text) includes this header.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/RegionShape.h"

namespace platform::gdi {

// Every GDI object handle names one of these.
class GdiObject {
public:
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject() = default;

    // One of the OBJ_ numbers.
    DWORD objectType() const { return type_; }

    // Its handle while it is live (set by registerObject).
    HGDIOBJ handle = nullptr;
    // Contexts it is selected in, and whether it is a stock object; both
    // change under the registry's lock.
    int selections = 0;
    bool stock = false;

protected:
    explicit GdiObject(DWORD type) : type_(type) {}

private:
    DWORD type_;
};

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

class DibSection final : public GdiObject {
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

class LogicalPalette final : public GdiObject {
public:
    explicit LogicalPalette(std::vector<PALETTEENTRY> entries)
        : GdiObject(OBJ_PAL), entries(std::move(entries)) {}
    std::vector<PALETTEENTRY> entries;
};

class Pen final : public GdiObject {
public:
    Pen(int style, int width, COLORREF color)
        : GdiObject(OBJ_PEN), style(style), width(width), color(color) {}
    int style;
    int width;
    COLORREF color;
};

class Brush final : public GdiObject {
public:
    Brush(UINT style, COLORREF color) : GdiObject(OBJ_BRUSH), style(style), color(color) {}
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

// Pixels a context borrows from outside, such as a window's share of its
// top-level window's framebuffer. A drawing call first asks where it may
// draw (describe, which may take other locks), then takes the pixels' lock
// and reads the picture (image) for as long as it draws.
class ContextSurface {
public:
    struct Placement {
        std::shared_ptr<void> owner;  // keeps the pixels alive
        std::mutex* mutex = nullptr;  // the pixels' lock
        POINT origin{0, 0};           // the picture position of the context's (0, 0)
        std::vector<RECT> clips;      // disjoint; cut to the picture by the caller
    };

    virtual ~ContextSurface() = default;
    virtual Placement describe() = 0;
    // With the placement's lock held (or for a look without drawing).
    virtual PixelImage image(const Placement& placement) = 0;
};

class RegionObject final : public GdiObject {
public:
    RegionObject() : GdiObject(OBJ_REGION) {}
    detail::RegionShape shape;
};

}  // namespace platform::gdi

namespace platform {

// The object behind an HDC.
class DeviceContext {
public:
    enum class Kind { Memory, Frame, Window };

    explicit DeviceContext(Kind kind) : kind(kind) {}

    Kind kind;
    HDC handle = nullptr;  // while it is live
    FrameTarget frame;  // for Kind::Frame
    std::shared_ptr<gdi::ContextSurface> surface;  // for Kind::Window
    // The selected object of each type, indexed by OBJ_ number.
    std::array<gdi::GdiObject*, 8> selected{};
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = 0;
    UINT textAlign = 0;  // TA_ flags
    int stretchMode = BLACKONWHITE;
    // IntersectClipRect: drawing stays inside it (context coordinates).
    std::optional<RECT> clipRect;

    gdi::DibSection* bitmap() const { return static_cast<gdi::DibSection*>(selected[OBJ_BITMAP]); }
    gdi::Pen* pen() const { return static_cast<gdi::Pen*>(selected[OBJ_PEN]); }
    gdi::Brush* brush() const { return static_cast<gdi::Brush*>(selected[OBJ_BRUSH]); }
    gdi::LogicalPalette* palette() const {
        return static_cast<gdi::LogicalPalette*>(selected[OBJ_PAL]);
    }

    // Where the context draws; for a window context, the bounds of its
    // clip rectangles without the pixels' lock (see forEachTarget). Cut to
    // the clip rectangle; wholeTarget is the picture that may be read.
    gdi::DrawTarget target() const;
    gdi::DrawTarget wholeTarget() const;
};

}  // namespace platform

namespace platform::gdi {

// Registry of live handles, kept in the layer's handle table. New objects
// are entered here by their creators (contexts by CreateCompatibleDC and
// createFrameDC), which return the handle; when the table is full the object
// is deleted and the answer is null. Lookups answer null for anything not
// live (or, for objects, not of the asked type).
HGDIOBJ registerObject(GdiObject* object);
template <class Handle>
Handle registerObjectAs(GdiObject* object) {
    return static_cast<Handle>(registerObject(object));
}
DeviceContext* liveContext(HDC dc);
// Selects the stock objects of a new context into it and enters it; null
// (the context deleted) when the table is full.
HDC newContext(DeviceContext* dc);
GdiObject* liveObject(HGDIOBJ object);
template <class T>
T* liveObjectOf(HGDIOBJ object, DWORD type) {
    GdiObject* live = liveObject(object);
    return live != nullptr && live->objectType() == type ? static_cast<T*>(live) : nullptr;
}

// The stock font every new context starts with (Font.h: defaultFont).
GdiObject* stockFont();

// A piece of a target cut to the context's clip rectangle.
DrawTarget restrictedTarget(const DeviceContext& dc, DrawTarget target);

// Runs `draw` with each piece of the context's target: once for memory and
// frame contexts; for a window context once per clip rectangle, with the
// pixels locked for the whole call. Pieces are cut to the context's clip
// rectangle; empty ones are left out.
template <class Draw>
void forEachTarget(const DeviceContext& dc, Draw draw) {
    if (dc.kind != DeviceContext::Kind::Window) {
        const DrawTarget whole = dc.target();
        if (!dc.clipRect || !detail::isEmptyRect(whole.clip)) draw(whole);
        return;
    }
    const ContextSurface::Placement placement = dc.surface->describe();
    if (placement.mutex == nullptr) return;
    std::lock_guard<std::mutex> guard(*placement.mutex);
    const PixelImage image = dc.surface->image(placement);
    const RECT bounds{0, 0, image.width, image.height};
    for (const RECT& clip : placement.clips) {
        const DrawTarget piece =
            restrictedTarget(dc, DrawTarget{image, placement.origin, detail::intersectRects(clip, bounds)});
        if (!detail::isEmptyRect(piece.clip)) draw(piece);
    }
}

// The same for a copy between two contexts: `copy` gets each piece of the
// destination and the whole source, with both sets of pixels locked.
void forEachCopyTarget(const DeviceContext& dest, const DeviceContext& source,
                       const std::function<void(const DrawTarget& to, const DrawTarget& from)>& copy);

// The contents of a live region, copied in or out under the regions' lock;
// false for anything else.
bool replaceRegionShape(HRGN region, const detail::RegionShape& shape);
bool copyRegionShape(HRGN region, detail::RegionShape& shape);

// The 20 static colours of a true-colour display as the 256-entry system
// palette (zero between index 9 and 246).
const std::array<PALETTEENTRY, 256>& systemPalette();

}  // namespace platform::gdi
