// FCMDFire: an animated flame for an 8-bit (palette) picture. It keeps a
// small heat buffer, one cell for a block of cellWidth × cellHeight picture
// pixels; every step scatters hot points along the buffer's seed row, lets
// the heat rise by averaging each cell with the cells below it, and draws
// the buffer enlarged into the picture, whose palette turns heat into
// flame colours. It also builds such palettes: the built-in flame scheme
// with a choice of colour channels, a two-colour gradient, the colour
// table of a picture, or a raw palette file.
//
// Buffer geometry: for a picture of W × H pixels, columns = W / cellWidth
// and rows = |H| / cellHeight; the buffer is (columns + 2) × (rows + 4)
// cells, counted bottom-up (row 0 at the bottom). Row 1 is the seed row,
// rows 2 to rows + 2 are computed.
//
// Threads: a generator is set up and stepped by its owner on one thread;
// the seed positions come from one generator shared by every fire, which
// only the render thread draws from (under the viewport lock).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/FCVSurface.h"

class UxStaticRandom;

// The built-in flame palette: entries 0..127 black and 128..255 white, then
// three ramps in the channels that the scheme's nibbles select (X = bits
// 8..11, Y = bits 4..7, Z = bits 0..3; 0 red, 1 green, 2 blue, other values
// none): X rises over 57..88; Y rises over 89..112 with X full; Z rises
// over 113..127 with the other two channels full. Scheme 0x012 is the
// classic flame, black through red and yellow to white.
void buildPalette(int scheme, pf::RGBQUAD palette[256]);

class FCMDFire {
public:
    // Flags of setup.
    static constexpr int kStartFromPicture = 0x1;
    static constexpr int kDrawAlpha = 0x2;
    // The palette request: the picture takes the palette at the next step.
    static constexpr pf::DWORD kPaletteRequest = 0x80000000u;
    // Propagation modes: the five-point average, the two four-point
    // averages; above 0 the kernel with this divisor, below -2 none.
    static constexpr int kAverageFive = 0;
    static constexpr int kAverageRight = -1;
    static constexpr int kAverageLeft = -2;
    static constexpr int kKernelSize = 9;
    static constexpr int kClassicScheme = 0x012;
    static constexpr int kPaletteSize = 256;
    // A step adds at most this many hot points: a script's huge count would
    // keep the render thread seeding for seconds.
    static constexpr int kMaxSeeds = 65536;

    // Cells of 4 × 4, mode 0, the cross kernel (0 1 0, 1 1 1, 0 1 0), no
    // flags, a black palette and no buffer.
    FCMDFire();
    virtual ~FCMDFire();
    FCMDFire(const FCMDFire&) = delete;
    FCMDFire& operator=(const FCMDFire&) = delete;

    // Nothing when a cell size is 0 or less; the flags stored; nothing more
    // when the picture holds less than one cell either way. Otherwise the
    // cell sizes kept and the buffer made, all cells 0. With
    // kStartFromPicture the buffer takes the picture's palette and its
    // top-left columns × rows pixels as the starting heat (its top row in
    // buffer row rows + 1); without it the classic flame palette is built
    // and becomes the picture's whole palette. With kDrawAlpha the picture
    // gets an alpha plane of values (no key, fill 0) unless it has an
    // enabled one.
    void setup(FCVSurface* target, int cellWidth, int cellHeight, int flags);
    // The nine weights (two rows below, one row below, the cell's own row;
    // left, centre, right in each) and the mode their sum.
    void setMatrix(const int weights[kKernelSize]);
    void setMode(int mode) { mode_ = mode; }
    int getMode() const { return mode_; }
    const int* getMatrix() const { return kernel_; }
    // One animation step into the picture: the seed row cleared and fed
    // with `seeds` hot points (none for 0 or less: a fire that is not fed
    // cools down), the heat propagated, the palette request served and the buffer
    // drawn enlarged from the picture's top-left corner (into its enabled
    // alpha plane too with kDrawAlpha). A generator without a buffer, or a
    // picture without pixels, draws nothing.
    void step(FCVSurface* target, int seeds);

    void requestPalette() { flags_ |= kPaletteRequest; }
    bool isPaletteRequested() const { return (flags_ & kPaletteRequest) != 0; }
    pf::DWORD getFlags() const { return flags_; }
    int getCellWidth() const { return cellWidth_; }
    int getCellHeight() const { return cellHeight_; }
    bool hasBuffer() const { return heat_.hasBitmap(); }
    // The buffer's size in cells (0 without a buffer).
    int bufferWidth() const { return heat_.getWidth(); }
    int bufferHeight() const;
    // A cell of the buffer, row counted from the bottom; no bounds check.
    std::uint8_t cell(int column, int row) const { return rowOf(row)[column]; }
    pf::RGBQUAD* palette() { return palette_; }
    const pf::RGBQUAD* palette() const { return palette_; }

    // Entries below start the colour from, entries from start to end - 1
    // the linear run from `from` towards `to` (truncated), entries from end
    // on the colour to. Colours are 0x00BBGGRR.
    static void gradientPalette(pf::RGBQUAD palette[256], pf::COLORREF from, pf::COLORREF to, int start, int end);
    // The 256 colour-table entries of an 8-bit picture.
    static void paletteFromImage(pf::RGBQUAD palette[256], const FCVSurface& image);
    // Raw: up to 768 bytes of red, green, blue triplets (a short or
    // missing file leaves the rest as it was); otherwise the colour table of
    // the picture file loaded as 8 bits.
    static void paletteFromFile(pf::RGBQUAD palette[256], const char* name, bool raw);
    // The same into this generator's palette.
    void paletteFromFile(const char* name, bool raw) { paletteFromFile(palette_, name, raw); }

    // The shared source of the seed positions, and its seeding: the same
    // seed gives the same positions, drawn as getRandom (columns) once per
    // hot point.
    static UxStaticRandom& seedSource();
    static void seedPositions(std::uint32_t seed);

private:
    std::uint8_t* rowOf(int row) const { return heat_.getBits() + static_cast<std::ptrdiff_t>(heat_.getStride()) * row; }
    void seed(int seeds);
    void propagate();
    int kernelValue(int column, int row) const;
    void draw(FCVSurface& target) const;

    FCVSurface heat_{FCVSurface::NoBitmap{}};
    int cellWidth_ = 4;
    int cellHeight_ = 4;
    int mode_ = kAverageFive;
    int kernel_[kKernelSize] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    pf::DWORD flags_ = 0;
    pf::RGBQUAD palette_[kPaletteSize] = {};
};
