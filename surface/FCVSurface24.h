// FCVSurface24: the true-colour software surface. A DIB section of 32 bits
// per pixel, drawn by the engine's own code and reached through GDI when
// needed, with an optional alpha plane: an 8-bit FCVSurface of the same size
// whose bytes are per-pixel opacities 0 (transparent) .. 255 (opaque).
//
// Pixel layout: rows are stored bottom-up without padding (stride = width ×
// 4 bytes); coordinates count y from the top, so the pixel at (x, y) is the
// word at index x + (height − y − 1) × width. A pixel is the little-endian
// word 0x00RRGGBB (bytes blue, green, red, 0). Every drawing routine writes
// 0 into the fourth byte of the pixels it blends, and copies all four bytes
// of the pixels it copies whole.
//
// Drawing routines take the destination first; this surface is the source.
// A block is a destination corner (dx, dy), a source corner (sx, sy) and a
// size (w, h), clipped to both surfaces (surface/BlitClip.h) and, where a
// mask or a second picture is read, to those as well: no call reads or
// writes outside a picture.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/BlitClip.h"
#include "surface/FCDeviceContext.h"
#include "surface/PixelRows.h"
#include "surface/SectionContext.h"
#include "surface/StretchScratch.h"

class FCDib;
class FCFile;
class FCVSurface;
class UxImageInfo;
class UxLayerSurface;
struct GyuTextDescriptor;

class FCVSurface24 {
public:
    // Bits of the flags byte.
    static constexpr pf::BYTE kAlphaOff = 0x1;  // the alpha plane exists but every routine ignores it
    // Bits of the load information (its low byte is the bit depth of the
    // file's colour data).
    static constexpr pf::DWORD kLoadKeyFromCaller = 0x1000;
    static constexpr pf::DWORD kLoadAlphaFromLevels = 0x10000;
    static constexpr pf::DWORD kLoadAlphaValues = 0x20000;
    // Flag of loadFile: a GYU picture's alpha block is not loaded.
    static constexpr pf::DWORD kLoadColorOnly = 0x100;
    // Flags of copyFlipped and flip.
    static constexpr int kFlipUpsideDown = 1;
    static constexpr int kFlipLeftRight = 2;
    // Flags of scroll.
    static constexpr int kScrollAlpha = 0x1;
    static constexpr int kScrollFill = 0x10;
    // Operations of bitOp.
    static constexpr int kBitAnd = 0;
    static constexpr int kBitOr = 1;
    static constexpr int kBitXor = 2;
    // Parts of packedDibSize.
    static constexpr int kPackedImage = 0x1;
    static constexpr int kPackedHeader = 0x2;
    // The key of keyedCopyRows that copies every pixel.
    static constexpr pf::DWORD kCopyAll = 0xFFFFFFFF;

    // A 16 × 16 black surface when make is true; without a bitmap otherwise.
    explicit FCVSurface24(bool make = true);
    FCVSurface24(int width, int height);
    // load (name, 0, 0).
    explicit FCVSurface24(const char* fileName);
    // copyFrom the other surface.
    FCVSurface24(const FCVSurface24& other);
    // A 32-bit copy of an 8-bit surface through its colour table; its
    // enabled alpha plane becomes this alpha plane, levels converted to
    // values (FCVSurface24Layer.cpp).
    explicit FCVSurface24(const FCVSurface& other);
    FCVSurface24& operator=(const FCVSurface24& other);
    virtual ~FCVSurface24();

    // ---- Creation and loading ----

    // Rebuilds from a DIB at its width and absolute height (the surface
    // always stores its rows bottom-up): 8 bits through its colour table
    // (an index the table does not hold gives black), 24 bits with a 0
    // fourth byte, 32 bits copied whole. A DIB without header or pixels
    // gives a 32 × 32 surface of pure red (0x00FF0000); a DIB of any other
    // kind, or compressed, leaves the surface as it was. flags is unused.
    virtual void createFromDib(FCDib& dib, pf::DWORD flags = 0);
    // loadFile with the named file.
    virtual void load(const char* fileName, pf::DWORD flags, pf::LONG key);
    // A new black bitmap; releases first, so the alpha plane goes. A size
    // that is not positive, or that cannot be made, raises
    // NotEnoughMemoryException "FCVSurface24 - create()" and leaves the
    // surface without a bitmap.
    virtual void create(int width, int height);
    // Loads the picture at the file's position by its kind. GYU: the colour
    // picture, and unless flags has kLoadColorOnly its alpha block as the
    // alpha plane (levels 0..16 become opacities); a picture that takes the
    // caller's key when the caller has none becomes a black stand-in with
    // every third row green, at the picture's size (320 × 240 when it has no
    // credible one). PNG: re-created at the picture's size, with an alpha
    // plane for a picture with alpha; JPEG: re-created at its size; a file
    // either reader refuses leaves the surface as it was. A delta
    // animation: re-created at its size with its last frame (through
    // SurfaceServices' reader; one it cannot read goes as an unreadable
    // DIB). Movies load nothing. Anything else goes to the DIB reader; a picture it
    // cannot read gives the 32 × 32 red placeholder. The load information
    // tells the decoded bit depth and how key and alpha were taken.
    virtual void loadFile(FCFile& file, pf::DWORD flags, pf::LONG key);
    // loadFile with the caller's probe of the file (UxImageInfo::probe with
    // the key, at the file's position).
    void loadProbed(FCFile& file, const UxImageInfo& info, pf::DWORD flags, pf::LONG key);
    // Opens the named file for reading (FCFile's errors) and loads it.
    virtual void loadFile(const char* fileName, pf::DWORD flags, pf::LONG key);

    // Makes this surface a copy of the other: size, pixels, and the alpha
    // plane when the other's is enabled. A copy of a surface without a
    // bitmap has none.
    void copyFrom(const FCVSurface24& other);
    // Ends every open getDC level, then frees the bitmap, the header and the
    // alpha plane. The flags, the load information, the feature word and
    // the scramble state stay.
    void release();

    // ---- Device-context access and GDI drawing ----

    // Nested access to a memory context with the DIB section selected: the
    // first level makes it, the last releaseDC deletes it. Only the
    // counting is locked.
    FCDeviceContext& getDC() { return context_.acquire(bitmap_); }
    void releaseDC() { context_.release(); }
    int getDCNesting() const { return context_.nesting(); }

    // BitBlt (SRCCOPY) of (sx, sy, w, h) of this surface to (x, y) of the
    // target; a width or height of 0 means the surface's. Nothing when the
    // target holds no context or this surface has no bitmap.
    virtual void draw(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy);
    // At the rectangle's corner with its size, from (0, 0).
    virtual void draw(FCDeviceContext& target, const FCRect& rect);
    // The whole surface at (0, 0).
    virtual void draw(FCDeviceContext& target);
    // Through the window's context; nothing for a null window or one
    // without a context.
    virtual void draw(pf::HWND window);
    // Copies width × height pixels from the window's (0, 0) into the
    // surface: its client area when client is true, else the whole window.
    // A null window is the screen.
    virtual void capture(pf::HWND window, bool client);
    // A DIB of 8 bits or of 24 or more, converted as createFromDib does and
    // copied opaquely to (0, 0), clipped; the surface keeps its size.
    virtual void drawDib(FCDib& dib);
    // Repeats the surface over the rectangle of the destination (null: all
    // of it) with blt, from the rectangle's top-left corner; the tiles at
    // the right and bottom edges are cut from the tile's top-left part.
    virtual void tile(FCVSurface24& destination, const FCRect* rect);
    // BitBlt of the whole surface to every tile position that starts inside
    // the rectangle, whole tiles, not cut to the rectangle.
    virtual void drawTiled(FCDeviceContext& target, const FCRect& rect);

    // ---- Stream form and BMP output (FCVSurface24Stream.cpp) ----

    // The tag "FCVSurface24", the 40-byte header as held and the pixels as
    // in memory (rows bottom-up, four bytes each). Nothing when the file is
    // not open. The alpha plane is not part of the stream.
    virtual void write(FCFile& file);
    // Reads what write wrote. Nothing (the file where it was) when the file
    // is not open or the tag differs. A header that does not describe a
    // positive size of 32 bits per pixel, or pixels beyond the end of the
    // file, raise CannotReadException with the file's name; the surface and
    // the file position are then as they were before the call.
    virtual void read(FCFile& file);
    // saveBmp (name) of a copy whose rows are scrambled with the key.
    virtual void saveBmp(const char* fileName, pf::DWORD key);
    // The picture as a 24-bit BMP file, the name's extension replaced by
    // ".bmp". The file is written under a temporary name and renamed over
    // the final one, so a failure leaves an earlier file as it was; a failure
    // raises CannotWriteException with the name.
    virtual void saveBmp(const char* fileName);
    // The 24-bit BMP to an open file at its position; nothing when it is
    // not open.
    virtual void writeBmp(FCFile& file);

    // The bit of saveAs's type that asks for the alpha plane as well; the
    // low byte is the format (UxImageInfo's kinds 3, 4, 68, 132, 6).
    static constexpr int kSaveWithAlpha = 0x100;
    // Saves in the format of the type's low byte (FCVSurface24Export.cpp):
    // 3 GYU with the code as key, the options flags & 0x1FF (0x81 when
    // flags is 0) and extra as its text, the alpha plane, when attached,
    // inside it and always marked as holding 0..255; 4 PNG RGB, 68 PNG
    // palette, 132 PNG RGB with alpha; 6 BMP (scrambled with a code other
    // than 0). With kSaveWithAlpha and an enabled alpha plane, formats 4, 68
    // and 6 write the plane as a second file: the alpha path, or else the
    // path with its extension replaced by "_" and the extension ("pic.png":
    // "pic_png"), as palette PNG for 4 and 68. True when everything asked
    // for was written; false without a path or a bitmap, and for another
    // format. BMP failures raise as saveBmp.
    bool saveAs(int type, const char* path, const char* alphaPath, pf::DWORD code, int flags,
                const GyuTextDescriptor* extra);

    // The size of the packed 24-bit DIB: the image bytes when `what` has
    // kPackedImage, plus 40 when it has kPackedHeader.
    pf::DWORD packedDibSize(int what) const;
    // Writes the header (24 bits, BI_RGB, image size set) and the rows
    // into the buffer and returns 0; with a capacity below the packed size
    // writes nothing and returns the packed size.
    pf::DWORD writePackedDib(void* buffer, pf::DWORD capacity) const;
    // The packed size; with a holder, the packed DIB in it (resized to fit).
    pf::DWORD getPackedDib(std::vector<pf::BYTE>* holder) const;
    // The 24-bit DIB's sizes: rowBytes = width × 3 rounded up to 4 bytes,
    // imageBytes = rowBytes × height. Returns imageBytes, plus the 40-byte
    // header when flags has kPackedHeader.
    pf::DWORD dibSize(pf::DWORD& imageBytes, pf::DWORD& rowBytes, int flags) const;
    // Writes the packed DIB (dibSize with kPackedHeader bytes) into the
    // buffer: the header (24 bits, BI_RGB, image size set), then the rows,
    // bottom row first, blue, green, red, each padded to 4 bytes with
    // zeros. Returns 0.
    int toDib24(void* buffer) const;

    // Rotates every row, top row first, left by an amount drawn from a
    // generator seeded with the key's low 16 bits, in whole pixels, so that
    // a scrambled BMP of three bytes a pixel keeps every colour byte and
    // unscrambles back; unscrambleRows rotates right by the same amounts. A
    // key above 0xFFFF changes nothing.
    void scrambleRows(pf::DWORD key);
    void unscrambleRows(pf::DWORD key);

    // ---- Blocks (FCVSurface24Draw.cpp) ----

    // Opaque copy, alpha plane ignored.
    void copyTo(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // Copy through the alpha plane when it is enabled (at full opacity),
    // else opaque.
    void blt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // Into the surface a layer handle holds: an 8-bit one takes copyTo8 (a
    // GDI copy of the colour), a 32-bit one blt or copyTo
    // (FCVSurface24Layer.cpp).
    void bltToLayer(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h);
    void copyToLayer(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h);
    // The whole surface to (0, 0): one move of all pixels when the sizes are
    // equal and the alpha plane is not enabled, else blt.
    void bltAll(FCVSurface24& destination) const;
    // blt; the block is clipped as well.
    void bltUnclipped(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // Translucent copy at a level 0..16 (clamped): through the alpha plane at
    // the level's opacity when it is enabled, else the level blend.
    void blend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int level) const;
    // The source rectangle of this surface to the destination rectangle's
    // corner, in the size both rectangles share: level 16 (or above) blt,
    // any other the translucent blend at that level. The delta layers draw
    // their frames with it.
    void drawAtLevel(FCVSurface24& destination, const FCRect& to, const FCRect& from, int level) const;
    // Blend through an 8-bit mask lying in the destination's coordinates
    // (read at the block's destination position). With a mask, each pixel
    // is drawn with the mask byte at the level's opacity (through the
    // alpha plane as well when it is enabled); a null mask, or one without
    // a bitmap, makes it blend.
    void maskBlend(FCVSurface24& destination, const FCVSurface* mask, int dx, int dy, int sx, int sy, int w,
                   int h, int level) const;
    // The same with the mask read from (mx, my) on for the clipped block's
    // first pixel.
    void maskBlend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                   const FCVSurface* mask, int mx, int my, int level) const;
    // Draws the pixels whose mask byte, at (mx + i, my + j) for pixel (i, j)
    // of the block, is at most the threshold's low byte: whole, or through
    // the alpha plane when it is enabled.
    void thresholdBlt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                      const FCVSurface& mask, int mx, int my, int threshold) const;
    // The same for the mask bytes equal to the threshold's low byte.
    void matchBlt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                  const FCVSurface& mask, int mx, int my, int threshold) const;
    // Mixes the second source (read at the destination position) and this
    // surface through the mask (read at this surface's position) into the
    // destination: mask 0 gives the second source's pixel, 255 this
    // surface's, others the weighted mix.
    void crossFade(FCVSurface24& destination, const FCVSurface24& second, const FCVSurface& mask, int dx,
                   int dy, int sx, int sy, int w, int h) const;
    // blt of every rectangle of the set, each to its own position. The set
    // is walked under its lock through beginIterate, next and endIterate.
    template <class RectSet>
    void bltRects(FCVSurface24& destination, RectSet& set) const {
        set.beginIterate();
        while (const FCRect* r = set.next()) {
            blt(destination, r->getLeft(), r->getTop(), r->getLeft(), r->getTop(), r->getWidth(), r->getHeight());
        }
        set.endIterate();
    }
    // A copy of the block that sits at (sx, sy, w, h) of the mirrored
    // picture: kFlipUpsideDown, kFlipLeftRight, both (turned by 180
    // degrees) or neither (copyTo). The alpha planes follow when both are
    // enabled.
    void copyFlipped(int flags, FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // Mirrors a block in place (a width or height of 0 means the surface's),
    // and the alpha plane with it when enabled.
    void flip(int flags, int x, int y, int w, int h);

    // ---- Whole-picture operations (FCVSurface24Pixels.cpp) ----

    // Fills with a COLORREF colour (0x00BBGGRR): every pixel, or the
    // rectangle cut to the surface. The alpha plane is not touched.
    void fill(pf::COLORREF color, const FCRect* rect = nullptr);
    // Monochrome recolouring: each pixel's luminance (59 G + 30 R + 11 B) /
    // 100 scales the colour (r, g, b), each clamped to 0..255 first.
    void tint(int red, int green, int blue);
    // Every pixel XOR 0x00FFFFFF.
    void invert();
    // Every pixel word AND, OR or XOR the value; other operations nothing.
    void bitOp(int operation, pf::DWORD value);
    // With flag 0 every pixel word of 0 becomes zeroColor and every other
    // pixel otherColor (both pixel words); other flags change nothing.
    void binarize(int flag, int unused, pf::DWORD zeroColor, pf::DWORD otherColor);
    // 1 and 2: flip (type, b, c, d, e); 4: tint (a, b, c); 16: binarize (a,
    // b, c, d); other types nothing.
    void applyEffect(int type, int a, int b, int c, int d, int e);
    // Fills every block of bw × bh pixels of the destination (this
    // surface's size, may be this surface) with this surface's pixel at the
    // block's top-left corner. Nothing for another size or a block size
    // below 1.
    void mosaic(FCVSurface24& destination, int bw, int bh) const;
    // Moves the picture up (rows > 0) or down (rows < 0) by |rows| < height
    // rows. kScrollAlpha moves an enabled alpha plane as well; kScrollFill
    // fills the band left behind (all of the picture when nothing moved)
    // with the colour 0x00RRGGBB and, with kScrollAlpha too, the alpha
    // plane's band with bits 16..23 of the flags.
    void scroll(int rows, int flags, pf::DWORD color);
    // Per-band horizontal shifts into a destination of this height: bands
    // of `band` rows counted from the bottom row up, band i shifted by
    // shifts[i]. Right shifts repeat the row's first pixel at the left;
    // left shifts leave the destination's last pixels as they were. With
    // alpha, and enabled alpha planes on both sides, the alpha rows move
    // alongside, 0 where the first pixel was repeated. Rows whose band has
    // no entry, and everything for a band below 1, are left alone.
    void rasterShift(FCVSurface24& destination, const int* shifts, int shiftCount, int band,
                     bool withAlpha = false) const;
    // Each pixel's blue byte into the 8-bit surface at the same position,
    // over the area both surfaces have.
    void blueTo8(FCVSurface& destination) const;

    // ---- Stretching and resampling (FCVSurface24Stretch.cpp, FCVSurface24Resample.cpp) ----
    // stretchFast keeps its tables in this surface (the source) from call to
    // call, so two threads must not scale from one surface at once.

    // Flags of stretchDraw.
    static constexpr int kStretchColor = 0x1;
    static constexpr int kStretchAlpha = 0x2;
    // Flags of resampleTo and resampleTo8.
    static constexpr int kResampleColor = 0x1;
    static constexpr int kResampleAlpha = 0x2;
    // Sides above this go to stretchFast instead of the resampler.
    static constexpr int kResampleLimit = 8100;

    // Nearest-neighbour stretch of (sx, sy, sw, sh) onto (dx, dy, dw, dh):
    // destination row i reads source row sy + ((i × stepY) >> 12) with stepY
    // = (sh × 4096) / dh, and the same for columns, in 64 bits. Nothing for a
    // size below 1. kStretchColor copies whole pixels (equal sizes: blt,
    // through the alpha plane when enabled); kStretchAlpha, with this alpha
    // plane enabled, first gives the destination a plane (createAlpha (0))
    // when its own is not enabled and then copies or stretches the alpha
    // bytes from the same positions as the colour. Pixels whose destination
    // or source lies outside its picture are skipped.
    void stretchDraw(FCVSurface24& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                     int flags);
    // stretchDraw of the whole surface, colour and alpha.
    void stretchTo(FCVSurface24& destination, int dx, int dy, int dw, int dh);
    // GDI stretch into an 8-bit surface (colours become the nearest entries
    // of its table): kStretchColor stretchGdi (copyTo8 for equal sizes);
    // kStretchAlpha, with this alpha plane enabled, gives the destination an
    // enabled plane when it has none (createAlpha (−2, false, 0)), marks it as
    // holding 0..255 and copies or GDI-stretches the alpha bytes into it.
    void stretchDraw(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                     int flags);
    // StretchBlt in COLORONCOLOR mode between the two surfaces' contexts. A
    // negative size stands for this surface's width or height.
    void stretchGdi(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
    // stretchGdi with equal sizes.
    void copyTo8(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h);
    // stretchGdi of the whole surface.
    void stretchTo(FCVSurface& destination, int dx, int dy, int dw, int dh);
    // Bilinear stretch of the source rectangle over the whole destination in
    // 8-bit fixed point: positions (x × sw × 256) / dw, the last source
    // column and row only read with fraction 0; each byte of two
    // neighbours a, b mixes as (a × (256 − f) + b × f) >> 8, rows first, so a
    // flat area keeps its value. The rectangle is cut to this surface.
    void stretchFast(FCVSurface24& destination, const FCRect& source);
    // Separable Lanczos-3 resampling (surface/LanczosWeights.h) of the source
    // rectangle into the destination rectangle; nothing when either misses
    // its surface. Equal sizes are a blt; a side above kResampleLimit goes
    // through stretchFast. Reads outside this surface take its nearest edge
    // pixel; destination pixels outside the destination are skipped.
    void resample(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect);
    // The source rectangle over the whole destination: resample on a
    // processor with MMX when the destination's sides are at most
    // kResampleLimit, else stretchFast.
    void resampleInto(FCVSurface24& destination, const FCRect& source);
    // kResampleColor resample, kResampleAlpha resampleAlpha.
    void resampleTo(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect, int flags);
    // With both alpha planes enabled: the source rectangle of this alpha
    // plane, as grey pixels through its colour table, resampled with
    // resampleInto; the blue bytes become the destination's alpha bytes in
    // the destination rectangle.
    void resampleAlpha(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect);
    // The same from the source rectangle of the whole plane over the whole
    // destination plane.
    void resampleAlphaInto(FCVSurface24& destination, const FCRect& source);
    // Without an enabled alpha plane resample; otherwise colour and alpha
    // resampled into a temporary of the destination rectangle's size that
    // is then drawn with blt at the rectangle's corner (equal sizes: blt).
    void resampleBlended(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect);
    // resampleTo into a temporary of the destination rectangle's size, then
    // copyTo8 of it to the rectangle's corner.
    void resampleTo8(FCVSurface& destination, const FCRect& destinationRect, const FCRect& sourceRect, int flags);
    // By the handle's kind: 1 stretchDraw into its 8-bit picture with the
    // rectangles' corners and sizes, 2 resampleTo.
    void resampleToLayer(UxLayerSurface& destination, const FCRect& destinationRect, const FCRect& sourceRect,
                         int flags);

    // ---- Alpha plane (FCVSurface24Alpha.cpp) ----

    // Makes the alpha plane of the surface's size filled with fill (an
    // existing plane of that size is kept as it is, one of another size
    // made again). NotEnoughMemoryException "FCVSurface24 - createAlpha()"
    // when it cannot be made. Nothing without a bitmap. The alpha-off flag
    // is not changed.
    void createAlpha(int fill);
    // createAlpha (0), the whole plane filled with fill, then the indices of
    // the named 8-bit picture copied into it at (x, y).
    void loadAlpha(const char* fileName, int x, int y, int fill);
    void deleteAlpha();
    // With the alpha plane enabled: every alpha byte + amount, clamped to
    // 0..255.
    void addAlphaValue(int amount);
    // With the alpha plane enabled: the mask multiplied into it (see
    // surface/MaskRows.h), the mask placed at (x, y); where the mask does
    // not reach, the fill byte stands in for it.
    void multiplyAlpha(const FCVSurface& mask, int x, int y, int fill);
    // With the alpha plane enabled: the block of the alpha plane added into
    // the 8-bit destination, saturating at 255.
    void addAlphaTo(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const;

    FCVSurface* getAlphaSurface() const { return alpha_; }
    // An alpha plane is attached and not switched off.
    bool isAlphaEnabled() const { return alpha_ != nullptr && (flags_ & kAlphaOff) == 0; }
    bool isAlphaOff() const { return !isAlphaEnabled(); }
    // 2 with the alpha plane enabled, else 0.
    int alphaMode() const { return isAlphaEnabled() ? 2 : 0; }

    // ---- Row kernels (FCVSurface24Rows.cpp) ----
    // Rows run from the block's top row down; each block is walked by its
    // own step. Opacity and alpha follow one rule: with opacity o the
    // effective alpha of an alpha byte v is v when o ≥ 255, else
    // ((o + 1) × v) >> 8; a pixel drawn with alpha v ≥ 1 becomes, per colour
    // channel, ((s − d) × (v + 1) + d × 256) >> 8 with fourth byte 0, and
    // alpha 0 leaves it alone.

    using PixelRows = surface::Rows<pf::DWORD>;
    using ConstPixelRows = surface::Rows<const pf::DWORD>;
    using ByteRows = surface::Rows<const pf::BYTE>;

    // w × h pixels copied whole; nothing when w < 1 or h < 1.
    static void copyRows(PixelRows dst, ConstPixelRows src, int w, int h);
    // Every pixel through its effective alpha; nothing when the opacity is
    // 0 or less.
    static void alphaBlendRows(PixelRows dst, ConstPixelRows src, ByteRows alpha, int w, int h, int opacity);
    // Level 1..15: every byte, the fourth included, becomes
    // (d × (16 − L) + s × L) >> 4; level 16 copyRows; level 0 nothing.
    static void levelBlendRows(PixelRows dst, ConstPixelRows src, int w, int h, int level);
    // For each mask byte m ≠ 0 with alpha byte v: c = (m + 1) × (o + 1) × v;
    // when c > 0xFFFF every colour channel becomes
    // ((s − d) × (c >> 16) + d × 256) >> 8 and the fourth byte 0.
    static void maskAlphaBlendRows(PixelRows dst, ConstPixelRows src, ByteRows alpha, ByteRows mask, int w,
                                   int h, int opacity);
    // Copies every source pixel whose word differs from the key; the key
    // kCopyAll copies every pixel.
    static void keyedCopyRows(PixelRows dst, ConstPixelRows src, int w, int h, pf::DWORD key);

    // ---- Layout and state ----

    pf::BITMAPINFOHEADER* getHeader() const { return header_; }
    pf::BYTE* getBits() const { return bits_; }
    pf::HBITMAP getBitmap() const { return bitmap_; }
    bool hasBitmap() const { return bits_ != nullptr; }
    int getWidth() const { return header_ ? header_->biWidth : 0; }
    // The header's height (positive: the rows are stored bottom-up).
    int getHeightSigned() const { return header_ ? header_->biHeight : 0; }
    int getHeight() const { return getHeightSigned(); }
    // Bytes per row: width × 4.
    int getStride() const { return getWidth() * 4; }
    // The pixel at (x, y), y counted from the top; no bounds check.
    pf::DWORD* pixelAddress(int x, int y) const;
    // The pixel at (x, y) as a COLORREF (0x00BBGGRR); no bounds check.
    pf::COLORREF getPixel(int x, int y) const;
    // The block of rows whose top-left pixel is (x, y).
    PixelRows rowsAt(int x, int y) const { return {pixelAddress(x, y), -static_cast<std::ptrdiff_t>(getWidth())}; }

    pf::BYTE getFlags() const { return flags_; }
    void setFlags(pf::BYTE flags) { flags_ = flags; }
    pf::DWORD getLoadInfo() const { return loadInfo_; }
    // The processor feature word read when the surface was initialised.
    pf::DWORD getCpuFeatures() const { return cpuFeatures_; }
    pf::DWORD getScrambleState() const { return scrambleState_; }
    void setScrambleState(pf::DWORD state) { scrambleState_ = state; }

protected:
    // Clears the pointers, counters, flags and load information and reads
    // the processor feature word; the scramble state is left as it is.
    void init();

private:
    // The rows of an 8-bit plane whose top-left pixel is (x, y).
    static surface::Rows<pf::BYTE> planeRows(const FCVSurface& plane, int x, int y);
    // Clips the block against the destination and this surface; false when
    // nothing is left or either surface has no bitmap.
    bool clipBlock(const FCVSurface24& destination, surface::BlitBlock& block) const;
    // The 32 × 32 red picture of a DIB without data.
    void createPlaceholder();
    // The conversions of createFromDib, into a surface already created at
    // the DIB's size.
    void convertIndexed(const FCDib& dib);
    void convertTrueColour(const FCDib& dib);
    // The alpha-plane copy of copyFrom.
    void copyAlphaFrom(const FCVSurface24& other);
    // maskBlend of a clipped block, the mask read from (mx, my) on.
    void maskBlendBlock(FCVSurface24& destination, surface::BlitBlock block, const FCVSurface* mask, int mx,
                        int my, int level) const;
    // thresholdBlt and matchBlt: the pixels whose mask byte the test
    // selects, the mask read at (mx + i, my + j) for pixel (i, j).
    template <class Select>
    void selectBlt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, const FCVSurface& mask,
                   int mx, int my, Select select) const;
    // The BMP file: the 14-byte file header and the packed DIB.
    std::vector<pf::BYTE> bmpBytes() const;
    // The packed DIB's header (24 bits, BI_RGB, image size set; the other
    // fields as held) and its rows (bottom-up as in memory, blue, green,
    // red, each row padded with zero bytes to a multiple of 4).
    void writeDibHeader(pf::BYTE* out) const;
    void writeDibRows(pf::BYTE* out) const;
    pf::DWORD dibRowSize() const;
    // scrambleRows and unscrambleRows: every row rotated by the generator's
    // amounts, to the left or to the right.
    void rotateRows(pf::DWORD key, bool left);

    pf::HBITMAP bitmap_ = nullptr;
    pf::BITMAPINFOHEADER* header_ = nullptr;
    pf::BYTE* bits_ = nullptr;
    pf::DWORD cpuFeatures_ = 0;
    // The lock, the DC holder and the nesting count of getDC.
    surface::SectionContext context_;
    pf::DWORD scrambleState_ = 0;
    FCVSurface* alpha_ = nullptr;
    pf::BYTE flags_ = 0;
    pf::DWORD loadInfo_ = 0;
    // The tables and row buffers of stretchFast.
    surface::StretchScratch scratch_;
};
