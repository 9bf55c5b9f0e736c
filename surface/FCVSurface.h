// FCVSurface: the 8-bit software surface. A DIB section of 8 bits per pixel
// with a 256-entry colour table, drawn by the engine's own code and reached
// through GDI when needed, with an optional alpha plane (another FCVSurface
// of the same size holding one opacity byte per pixel).
//
// Pixel layout: rows are stored bottom-up, each padded to a multiple of 4
// bytes (the stride); coordinates count y from the top, so the pixel at
// (x, y) lies at bits + stride × (height − y − 1) + x. A pixel is an index
// into the colour table, which lives in the header block behind the
// 40-byte BITMAPINFOHEADER and is the surface's colour truth; "applying"
// the table hands it to the DIB section, which GDI draws with.
#pragma once

#include <cstdint>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "platform/Gdi.h"
#include "platform/Module.h"
#include "platform/Types.h"
#include "surface/FCDeviceContext.h"

class FCDib;
class FCPathName;
class FCString;

class FCVSurface {
public:
    // Bits of the flags word.
    static constexpr pf::DWORD kIgnoreAlpha = 0x2;   // set by bltOpaque for one call
    static constexpr pf::DWORD kAlphaOff = 0x4;      // the alpha plane exists but is not used
    static constexpr pf::DWORD kReverseRows = 0x80;  // additive drawing writes rows bottom to top
    // Draw modes.
    static constexpr pf::DWORD kDrawNormal = 0;
    static constexpr pf::DWORD kDrawNibble = 17;     // nibble translucency
    static constexpr pf::DWORD kDrawIndexOpacity = 256;
    // Bits of the alpha flags.
    static constexpr pf::DWORD kAlphaAdditive = 0x1;
    static constexpr pf::DWORD kAlphaValues = 0x2;   // the plane holds 0..255, else levels 0..16
    // Colour keys.
    static constexpr int kNoKey = -2;
    static constexpr int kTopLeftKey = -1;
    // The size of the header block: the header and 256 colour entries.
    static constexpr std::size_t kHeaderBlockSize = 40 + 256 * 4;

    // A 16 × 16 surface, pixels as the DIB section gives them.
    FCVSurface();
    FCVSurface(int width, int height, int fill);
    // load (name, null, null, 0).
    explicit FCVSurface(const char* fileName);
    // A copy (assign).
    FCVSurface(const FCVSurface& other);
    FCVSurface& operator=(const FCVSurface& other);
    // A surface without a bitmap: nothing until create.
    struct NoBitmap {};
    explicit FCVSurface(NoBitmap);
    virtual ~FCVSurface();

    // ---- Creation and loading ----

    // A new bitmap of the size: releases first; the colour table is the
    // grey ramp on a true-colour screen (on a palette screen the system
    // palette's static entries with zeros between); every pixel is set to
    // fill when fill is 0..255 (compared unsigned, so −1 means no fill).
    // Padding bytes are zero. A size that cannot be made (not positive, or
    // more memory than there is) raises NotEnoughMemoryException
    // "FCVSurface - create()" and leaves the surface without a bitmap.
    virtual void create(int width, int height, int fill);
    // Rebuilds from a DIB: 1 bit through GDI onto a grey ramp, 8 bits with
    // its colour table and rows, 24 and 32 bits as grey indices. A DIB
    // without header or pixels gives a 32 × 32 surface of index 0 shown
    // blue; a DIB of another kind leaves the surface as it was.
    virtual void createFromDib(FCDib& dib, void* reserved = nullptr);
    // The colour table and pixels of an 8-bit DIB copied into this surface
    // at (0, 0), clipped to it; nothing for any other DIB.
    virtual void createFromDib8(FCDib& dib);
    // A name above 0xFFFF is a file name (loadFile), a smaller value the id
    // of a bitmap resource.
    virtual void load(const char* nameOrId, void* reserved, pf::HMODULE module, pf::LONG key);
    virtual void loadFile(const char* fileName, void* reserved, pf::LONG key);
    virtual void loadPathName(const FCPathName& path, void* reserved, pf::LONG key);
    virtual void loadString(const FCString& name, void* reserved, pf::LONG key);
    // Makes this surface a copy of the other: size, colour table, pixels,
    // alpha plane when the other's is enabled, and its flag words.
    void assign(const FCVSurface& other);
    // Ends every open getDC level, then frees the bitmap, the header, the
    // alpha plane and the palette backup; clears the draw mode and the
    // alpha flags. The flags word and the feature word stay.
    void release();

    // ---- Device-context access ----

    // Nested access to a memory context with the DIB section selected: the
    // first level makes it, the last releaseDC deletes it. Only the
    // counting is locked; the context is not held exclusively.
    FCDeviceContext& getDC();
    void releaseDC();
    int getDCNesting() const { return dcNesting_; }

    // ---- GDI drawing ----

    // Copies (sx, sy, w, h) of this surface to (x, y) of the target with
    // BitBlt, this surface's colour table selected as the target's palette.
    // A width or height of 0 means the surface's. Nothing when the target
    // holds no context or this surface has no bitmap.
    virtual void draw(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy);
    virtual void draw(FCDeviceContext& target, const FCRect& rect);
    virtual void draw(FCDeviceContext& target);
    // Through the window's context; nothing for a null window or one
    // without a context.
    virtual void draw(pf::HWND window);
    // Repeats the whole surface over the rectangle from its top-left corner.
    virtual void drawTiled(FCDeviceContext& target, const FCRect& rect);

    // ---- Colour table ----

    // The grey ramp, with the twenty static colours over it when asked.
    // Not applied to the DIB section.
    void setDefaultPalette(bool withStaticColors);
    // One entry (indices of 256 and above are ignored); not applied.
    void setPaletteEntry(int index, int red, int green, int blue);
    // Entries b .. b + n − 1 of the array to the table at a: nothing for
    // null entries or a start outside 0..255; n below 1 becomes 1 and is cut
    // so that max(a, b) + n ≤ 256. The whole table is applied.
    virtual void copyPaletteEntries(const pf::RGBQUAD* entries, int a, int b, int n);
    // All 256 entries of the other surface; the whole table is applied.
    virtual void copyPalette(const FCVSurface& other);
    // 256 entries from an 8-bit DIB with header and pixels; applied.
    virtual void setPaletteFromDib(FCDib& dib);

    // ---- Pixels ----

    // Sets pixels to the index: the rectangle clipped to the surface, or
    // with no rectangle (or exactly the whole surface) every pixel, the row
    // padding becoming zero.
    void fill(int index, const FCRect* rect = nullptr);
    // 8-bit block copy of (sx, sy, w, h) to (dx, dy) of the destination,
    // clipped to both surfaces. Key −2 copies every pixel, −1 skips the
    // source's top-left index, any other key skips the index equal to its
    // low byte. The alpha planes play no part.
    void blt(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h,
             int key = kNoKey) const;
    // The same with the ignore-alpha flag set for the call.
    void bltOpaque(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h,
                   int key = kNoKey);

    // ---- Alpha plane ----

    // A new alpha plane of this size filled with fill: with a key of 0..255
    // (−1: the top-left index) a soft-edged mask of the key's pixels,
    // otherwise plain. valuesFlag marks the plane as holding 0..255.
    // NotEnoughMemoryException "FCVSurface - createAlpha()" when the plane
    // cannot be made (the previous one is already gone).
    void createAlpha(int key, bool valuesFlag, int fill);
    void deleteAlpha();
    FCVSurface* getAlphaSurface() const { return alpha_; }
    // An alpha plane is attached and not switched off.
    bool isAlphaEnabled() const { return alpha_ != nullptr && (flags_ & kAlphaOff) == 0; }
    // Enabled and holding 0..255.
    bool isAlphaReady() const { return isAlphaEnabled() && (alphaFlags_ & kAlphaValues) != 0; }
    // Enabled and holding levels 0..16.
    bool isAlphaLevels() const { return isAlphaEnabled() && (alphaFlags_ & kAlphaValues) == 0; }

    // ---- Layout and state ----

    pf::BITMAPINFOHEADER* getHeader() const { return header_ ? &header_->bmiHeader : nullptr; }
    pf::RGBQUAD* getColorTable() const { return header_ ? header_->bmiColors : nullptr; }
    pf::BYTE* getBits() const { return bits_; }
    pf::HBITMAP getBitmap() const { return bitmap_; }
    bool hasBitmap() const { return bits_ != nullptr; }
    int getWidth() const { return header_ ? header_->bmiHeader.biWidth : 0; }
    int getHeight() const;
    int getStride() const { return (getWidth() + 3) & ~3; }
    // The number of colour-table entries: biClrUsed, 0 and above 256
    // meaning 256.
    int getPaletteCount() const;
    pf::BYTE* pixelAddress(int x, int y) const;
    // The index at (x, y); no bounds check.
    pf::BYTE getPixel(int x, int y) const { return *pixelAddress(x, y); }

    pf::DWORD getFlags() const { return flags_; }
    void setFlags(pf::DWORD flags) { flags_ = flags; }
    pf::DWORD getDrawMode() const { return drawMode_; }
    void setDrawMode(pf::DWORD mode) { drawMode_ = mode; }
    pf::DWORD getAlphaFlags() const { return alphaFlags_; }
    void setAlphaFlags(pf::DWORD flags) { alphaFlags_ = flags; }
    // The processor feature word read at construction; kCpuMMX selects the
    // MMX-form paths of the drawing routines.
    pf::DWORD getCpuFeatures() const { return cpuFeatures_; }
    pf::DWORD getRandomState() const { return randomState_; }
    void setRandomState(pf::DWORD state) { randomState_ = state; }
    const FCRect& getLastDrawnRect() const { return lastDrawn_; }
    void setLastDrawnRect(const FCRect& rect) { lastDrawn_ = rect; }
    pf::RGBQUAD* getPaletteBackup() const { return paletteBackup_; }

    // Option 1 sets (on) or clears (off) the reverse-rows flag; other
    // options do nothing.
    void setOption(int option, bool on);
    // Reports a changed area to whoever shows the surface: nobody here.
    virtual void invalidate(const FCRect& rect);

protected:
    // Clears the pointers, counters and flag words and reads the
    // processor feature word.
    void init();

private:
    // What every constructor does first: the DC holder on the screen, the
    // last drawn rectangle empty, init.
    void construct();
    // The 1-bit, 8-bit and grey conversions of createFromDib.
    void createFromDib1(FCDib& dib);
    void createFromDibIndexed(FCDib& dib);
    void createFromDibGrey(FCDib& dib);
    // The placeholder for a DIB without data.
    void createPlaceholder();
    // The grey ramp into the table.
    void setGreyRamp();
    // Hands all 256 entries of the table to the DIB section.
    void applyAllColors();
    // BitBlt of this surface's (sx, sy, w, h) to (x, y) of the target,
    // through this surface's colour table as the target's palette, repeated
    // over columns × rows tiles of the given steps.
    void bltToContext(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy, int columns,
                      int rows);

    pf::HBITMAP bitmap_ = nullptr;
    pf::BITMAPINFO* header_ = nullptr;
    pf::BYTE* bits_ = nullptr;
    FCCriticalSection lock_;
    FCDeviceContext dc_;
    int dcNesting_ = 0;
    pf::DWORD flags_ = 0;
    pf::DWORD cpuFeatures_ = 0;
    pf::DWORD drawMode_ = kDrawNormal;
    FCVSurface* alpha_ = nullptr;
    pf::DWORD alphaFlags_ = 0;
    pf::DWORD randomState_ = 0;
    FCRect lastDrawn_;
    pf::RGBQUAD* paletteBackup_ = nullptr;
};
