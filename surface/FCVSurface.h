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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Module.h"
#include "platform/kernel/Types.h"
#include "surface/FCDeviceContext.h"
#include "surface/PixelRows.h"
#include "surface/SectionContext.h"

class FCDib;
class FCVSurface24;
class UxLayerSurface;
class FCPathName;
class FCString;
class FCFile;
class UxImageInfo;
struct FCDibBuffer;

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
    // An 8-bit grey copy of a 32-bit surface, its enabled alpha plane
    // copied as values (FCVSurfaceBlit.cpp).
    explicit FCVSurface(const FCVSurface24& other);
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
    // Loads the named file by its kind: GYU with its alpha plane; PNG as
    // indexes and colour table, re-created at its size with an alpha plane
    // for a picture with alpha (a file libpng refuses leaves the surface as
    // it was); a delta animation re-created at its size with its first
    // picture (through SurfaceServices' reader; one it cannot read goes as
    // an unreadable DIB); anything else through the DIB reader.
    virtual void loadFile(const char* fileName, void* reserved, pf::LONG key);
    // loadFile from a file the caller has opened and probed with the key
    // (UxImageInfo::probe), at the position the probe was made at.
    void loadProbed(FCFile& file, const UxImageInfo& info, pf::LONG key);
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
    FCDeviceContext& getDC() { return context_.acquire(bitmap_); }
    void releaseDC() { context_.release(); }
    int getDCNesting() const { return context_.nesting(); }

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
    // copyPalette from the 8-bit picture the handle holds; nothing for a
    // handle of another kind (FCVSurfaceLayer.cpp).
    virtual void copyPalette(const UxLayerSurface& layer);
    // 256 entries from an 8-bit DIB with header and pixels; applied.
    virtual void setPaletteFromDib(FCDib& dib);
    // Entries start .. start + count − 1 of the array to the same indices:
    // nothing for null entries; start clamped to 0..255 and count cut so
    // that start + count ≤ 256. The whole table is applied, also when
    // nothing was copied.
    virtual void setPalette(const pf::RGBQUAD* entries, int start, int count);
    // Stores and applies the table at step s of n between the 256 entries
    // of from and to: per channel from + (to − from) × s / n, truncating
    // towards zero, reserved byte 0; to itself once s ≥ n. Nothing when n ≤
    // 0 or a table is null; a negative step counts as 0.
    virtual void fadePalette(const pf::RGBQUAD* from, const pf::RGBQUAD* to, int step, int steps);
    // Shows (applies without storing) the table at step s of n towards
    // the target. Linear: per channel C + s × (T − C) / n over the entry
    // count's entries, reserved byte 0. Eased: k = sqrt(s × (2n − s)) / n
    // and each channel the integer part of k × (T − C) + C, reserved byte
    // kept, over all 256 entries. Outside 0 ≤ s < n the target is stored
    // and applied (the entry count's entries, or all 256 when eased).
    virtual void applyPalette(const pf::RGBQUAD* target, int step, int steps, bool linear);
    // Copies the entry count's entries to the buffer (when given) and
    // returns the count.
    int getPalette(pf::RGBQUAD* buffer) const;
    // The entry as a COLORREF (red in the low byte); 0 for indices outside
    // 0..255.
    pf::COLORREF getPaletteColor(int index) const;
    // Writes the COLORREF colour into count entries from start, both cut to
    // the table; not applied.
    void fillPalette(pf::COLORREF color, int start, int count);
    // Copies the entry count's entries to the buffer, or with no buffer to
    // the palette backup (made on first use). Returns the count, or −1 when
    // the backup cannot be allocated.
    int savePalette(pf::RGBQUAD* buffer);
    // False when there is no backup. Otherwise copies the entry count's
    // entries of the backup to the buffer, or with no buffer into the table
    // and applies them; true.
    bool restorePalette(pf::RGBQUAD* buffer);
    void deletePaletteBackup();
    // The table's entries (entry count) moved towards the colour 0x00RRGGBB
    // by level / 256 into the buffer; returns the count.
    int getFadedPalette(pf::RGBQUAD* buffer, pf::DWORD color, int level) const;
    // The 256 source entries moved towards the colour 0x00RRGGBB: each
    // channel c becomes c + ((level × (target − c)) >> 8), reserved byte 0.
    // The level is clamped to 0..256 (256 reaches the colour). Returns 256.
    static int fadePaletteToColor(const pf::RGBQUAD* source, pf::RGBQUAD* destination, pf::DWORD color,
                                  int level);
    // Recolours entries start .. start + count − 1 (cut to the table) by
    // their luminance e = 11 blue + 59 green + 30 red: each channel becomes
    // (((c + 1) × e) >> 8) / 100 with c the given red, green or blue
    // (clamped to 0..255). The whole table is applied.
    void tint(int red, int green, int blue, int start, int count);
    // With pixels: every pixel index v becomes 255 − v. Without: red,
    // green and blue of the entry count's entries become 255 minus
    // themselves, and the table is applied.
    void invert(bool pixels);
    // Operation 0 ANDs, 1 ORs, 2 XORs the colour 0x00RRGGBB into the entry
    // count's entries (read as words) and applies them; others do nothing.
    void paletteLogic(int operation, pf::DWORD color);
    // Applies the entry count's entries, or all 256.
    void applyColorTable(bool allEntries = false);
    // Iteration over the table: first sets the index to 0; next returns the
    // entry at the index and advances it, or null once it has reached 256.
    void firstPaletteEntry(int& index) const;
    pf::RGBQUAD* nextPaletteEntry(int& index) const;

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
    // The block of rows whose top-left pixel is (x, y).
    surface::Rows<pf::BYTE> rowsAt(int x, int y) const {
        return {pixelAddress(x, y), -static_cast<std::ptrdiff_t>(getStride())};
    }

    // ---- Drawing into 32-bit surfaces and blends (FCVSurfaceBlend.cpp) ----
    // Blocks are clipped to both surfaces (surface/BlitClip.h). Colours
    // come from this surface's colour table; the alpha plane is read at the
    // source position. Levels are clamped to 0..16. The arithmetic is that
    // of surface/PaletteRows.h.

    // 8-bit to 32-bit block. Without a key: draw mode 256 draws index as
    // opacity at level 16; else an enabled alpha plane (unless ignored for
    // the call) draws through it; else additive drawing adds; else every
    // pixel becomes its colour-table entry. With a key (−1: the top-left
    // index; compared as a whole integer): through the alpha plane when it
    // is used (the key then not applied), else the entries of the pixels
    // whose index is not the key.
    void blt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
             int key = kNoKey) const;
    // The same with the ignore-alpha flag set for the call.
    void bltOpaque(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                   int key = kNoKey);
    // 8-bit destination, screen-door: level t ≥ 0 draws every max(t, 1)-th
    // pixel of the block counted on from row to row; −15..−1 draws the
    // ordered 4 × 4 pattern of t + 16 cells anchored at the block's first
    // pixel; below −15 nothing. Key pixels (low byte compared) are skipped.
    void blend(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
               int key) const;
    // 32-bit destination, translucent at the level, steered by the draw
    // mode, the additive flag and the alpha plane.
    void blend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
               int key) const;
    // The form for the picture the handle holds; nothing for an empty one
    // (FCVSurfaceLayer.cpp).
    void blend(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level,
               int key) const;
    // blend with the opacity taken from the mask read at the destination
    // position; a null mask (or one without bitmap) makes it blend.
    void maskBlend(FCVSurface24& destination, const FCVSurface* mask, int dx, int dy, int sx, int sy, int w,
                   int h, int level, int key) const;
    // maskBlend with the mask read from (mx, my) on for the clipped block's
    // first pixel, whatever the clipping removed.
    void maskBlendAt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                     const FCVSurface* mask, int mx, int my, int level, int key) const;
    // Translucent copy in which the switch plane (read at the source
    // position) chooses per pixel between the full alpha (switch byte not
    // 0) and the alpha scaled by the level; the optional mask is read at
    // the destination position. Without an enabled alpha plane it is blend
    // or maskBlend.
    void switchBlend(FCVSurface24& destination, const FCVSurface& switches, const FCVSurface* mask, int dx,
                     int dy, int sx, int sy, int w, int h, int level) const;
    // 3 × 3 blur of a w × h block of indices into 32-bit pixels through
    // this surface's colour table: for every pixel but the outermost rows
    // and columns whose index differs from the key, blue, green and red
    // become the sum over the neighbourhood (centre counted twice) / 10;
    // the fourth byte is left. The pointers address the blocks' top-left
    // pixels and the strides are the bytes from a row to the row below.
    void blurKeyed(pf::DWORD* destination, std::ptrdiff_t destinationStride, const pf::BYTE* source,
                   std::ptrdiff_t sourceStride, int w, int h, int key) const;

    // ---- Fills, transforms and stretches (FCVSurfaceTransform.cpp, FCVSurfaceStretch.cpp,
    // FCVSurfaceResample.cpp, FCVSurfaceRotate.cpp) ----

    // Flags of flip.
    static constexpr int kFlipUpsideDown = 0x1;
    static constexpr int kFlipLeftRight = 0x2;
    // Flags of scroll; bits 16..23 hold the alpha plane's fill byte.
    static constexpr int kScrollAlpha = 0x1;
    static constexpr int kScrollFill = 0x10;
    // Flags of resampleTo.
    static constexpr int kResampleGdi = 0x1;
    static constexpr int kResampleCopyPalette = 0x2;
    // A table of 256 sine values for rotate: the value of angle a (a full
    // turn being 256) is values[a mod 256] / 2^shift.
    struct SineTable {
        const pf::LONG* values;
        int shift;
    };

    // Memory row k (the picture's bottom row first) becomes pattern row k
    // mod ph repeated over the whole stride, padding included. The pattern
    // holds ph rows of pw bytes. Nothing when pw or ph is below 1.
    void fillPattern(const pf::BYTE* pattern, int pw, int ph);
    // Every pixel from min(a, b) to max(a, b) becomes the index.
    void replaceRange(int a, int b, int index);
    // Every pixel equal to the old index becomes the new one.
    void replaceIndex(int oldIndex, int newIndex);
    // Every pixel not equal to the kept index becomes the new one.
    void replaceOthers(int keptIndex, int newIndex);
    // Mirrors the block (x, y, w, h) in place, a width or height of 0 meaning
    // the surface's, cut to the surface; the alpha plane too when enabled.
    void flip(int flags, int x, int y, int w, int h);
    // Types 1 and 2: flip (type, b, c, d, e); type 4: tint (a, b, c, d, e).
    // Returns 0, or for any other type the type, doing nothing.
    int applyEffect(int type, int a, int b, int c, int d, int e);
    // Moves whole memory rows up (rows > 0) or down (rows < 0); nothing
    // moves when |rows| is the height or more, and then the vacated area is
    // the whole picture. kScrollAlpha scrolls an enabled alpha plane too;
    // kScrollFill fills the vacated rows with the fill index (and with
    // kScrollAlpha the plane's with bits 16..23 of the flags).
    void scroll(int rows, int flags, int fill);
    // Shifts bands of rows sideways into the destination, rows taken in
    // memory order (the bottom row first) in bands of `band` rows, band k by
    // offsets[k]: a right shift d repeats the row's first pixel d times and
    // follows with the row; a left shift d moves pixels |d| .. on to the
    // row's start and leaves the last |d| destination pixels. With the alpha
    // flag and both alpha planes enabled the alpha rows go alongside, 0 where
    // the edge pixel was repeated. Nothing for a band below 1; rows whose
    // band has no offset, and rows and columns the destination lacks, are
    // left alone.
    void raster(FCVSurface& destination, const int* offsets, int offsetCount, int band, bool withAlpha) const;
    // raster without alpha, with height / band + 1 offsets rand() mod (2a) −
    // a. Nothing for an amplitude or band below 1.
    void rasterRandom(FCVSurface& destination, int amplitude, int band) const;
    // Repeats the whole surface over the rectangle (null: the destination)
    // from its top-left corner with opaque blits, cutting the last tiles;
    // with the palette flag the destination first takes this colour table.
    void tile(FCVSurface& destination, const FCRect* rect, bool withPalette) const;
    // The same onto whatever the handle holds (bltOpaque), the palette
    // through its setter.
    void tile(UxLayerSurface& destination, const FCRect* rect, bool withPalette);
    // Nearest-neighbour stretch in 10-bit fixed point: destination pixel (x,
    // y) of (dl, dt) .. (dr − 1, db − 1) reads source (sl + (((x − dl) × xStep)
    // >> 10), st + (((y − dt) × yStep) >> 10)) when that lies inside the source
    // rectangle and this surface; other pixels, and those outside the
    // destination, are left. The destination's last drawn rectangle becomes
    // the destination rectangle, normalised.
    void stretchRect(FCVSurface& destination, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb,
                     int xStep, int yStep) const;
    // stretchRect with steps sw × 1024 / dw and sh × 1024 / dh; nothing when a
    // destination size is 0.
    void stretch(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const;
    // The same with the x step (by width) or the y step (by height) on both
    // axes.
    void stretchByWidth(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                        int sh) const;
    void stretchByHeight(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                         int sh) const;
    // Scales the source rectangle (empty: the whole surface; cut to the
    // surface) to the destination's whole size (FCVSurfaceResample.cpp): a
    // copy for equal sizes; wider, stretchDraw when the rows keep their
    // number or a side grows fourfold, else bilinear interpolation of both
    // axes; narrower, area weighting of the columns and then of the rows;
    // as wide, area weighting or interpolation of the rows.
    // kResampleGdi stretches the whole surface through GDI into the source
    // rectangle's place instead; kResampleCopyPalette gives the destination
    // this colour table afterwards.
    void resampleTo(FCVSurface& destination, const FCRect& source, int flags);
    void resampleTo(FCVSurface& destination, int flags);
    // Rotation by the table's angle about the centres: each pixel of the
    // destination box that the rotated source covers (cut to the
    // destination) reads the source pixel it comes from, when that lies
    // inside the source. The box becomes the last drawn rectangle.
    void rotate(FCVSurface& destination, int angle, int dcx, int dcy, int scx, int scy,
                const SineTable& table) const;
    // The same, the box cut to the clip rectangle and the reads to the
    // source rectangle as well.
    void rotateClipped(FCVSurface& destination, int angle, int dcx, int dcy, int scx, int scy,
                       const SineTable& table, const FCRect& clip, const FCRect& source) const;

    // ---- Block transfers, stretches and masked copies (FCVSurfaceBlit.cpp) ----
    // A layer surface destination takes the form for the surface it holds;
    // an empty one takes nothing. Every block is clipped to the pictures it
    // reads and writes.

    // Flags of stretchDraw.
    static constexpr int kStretchColor = 0x1;
    static constexpr int kStretchAlpha = 0x2;
    // Into a 32-bit surface: an alpha plane of levels is stretched as well.
    static constexpr int kStretchLevelAlpha = 0x80;

    void blt(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key = kNoKey) const;
    void bltOpaque(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key = kNoKey);
    // Every destination byte of the block becomes min(destination + source,
    // 255).
    void bltAdd(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // bltAdd of the alpha plane when it is enabled.
    void addAlphaTo(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // This alpha plane, when enabled, into the destination's, when enabled:
    // values byte for byte, levels through the level table (0 above 16).
    void copyAlphaTo(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // Integer scaling per axis: a factor f above 1 repeats every source
    // pixel f times, one below −1 takes every |f|-th pixel; −1..1 mean 1,
    // and factors of 1 on both axes are a plain blt. The block drawn at
    // (dx, dy) is w × f (or w / |f|) by h × f (or h / |f|), cut to the
    // destination, and only pixels read from inside this surface are drawn.
    void bltScaled(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int xFactor,
                   int yFactor) const;
    // Opaque copy of the block at (sx, sy) of the picture mirrored by the
    // flags (1 upside down, 2 left to right, 3 both; 0 is bltOpaque), clipped
    // as a blit. Enabled alpha planes on both sides get the same copy.
    void mirrorBlt(int flags, FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h);
    // Colour (kStretchColor) and alpha (kStretchAlpha) of (sx, sy, sw, sh)
    // onto (dx, dy, dw, dh): equal sizes through the opaque blit (into 32
    // bits the keyless blt, with its drawing modes), others through a GDI
    // nearest-pixel stretch. Alpha needs this plane enabled. An 8-bit
    // destination's plane is first brought to this plane's range (made,
    // or its bytes converted); into 32 bits only 0..255 planes are drawn,
    // or level planes with kStretchLevelAlpha, after which the whole
    // destination plane is converted from levels to values.
    virtual void stretchDraw(UxLayerSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                             int sh, int flags);
    virtual void stretchDraw(FCVSurface24& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                             int sh, int flags);
    virtual void stretchDraw(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                             int sh, int flags);
    // The same with the rectangles' corners and sizes.
    void stretchDraw(UxLayerSurface& destination, const FCRect& to, const FCRect& from, int flags);
    void stretchDraw(FCVSurface24& destination, const FCRect& to, const FCRect& from, int flags);
    void stretchDraw(FCVSurface& destination, const FCRect& to, const FCRect& from, int flags);
    // The whole surface stretched by GDI onto (x, y, w, h), colour only.
    virtual void stretchTo(UxLayerSurface& destination, int x, int y, int w, int h);
    virtual void stretchTo(FCVSurface& destination, int x, int y, int w, int h);
    // This surface and the mask, read at the same coordinates from (0, 0),
    // over the destination from (dx, dy), over the area the three pictures
    // share there: where the mask byte equals the key's low byte the
    // destination pixel becomes this surface's (its colour's blue, green and
    // red on 32 bits).
    void maskCopy(UxLayerSurface& destination, const FCVSurface& mask, int key, int dx = 0, int dy = 0) const;
    // The same where the mask byte is at most the limit, and the mask byte
    // becomes 0.
    void maskCopyBelow(UxLayerSurface& destination, FCVSurface& mask, int limit, int dx = 0, int dy = 0) const;
    // The destination block (dx, dy, w, h) and the source block (sx, sy, w,
    // h) are each cut to their picture, the size to the smaller of the two
    // and the mask's; where the mask, read from its (0, 0), is not 0 the
    // pixel (its colour's blue, green and red on 32 bits) is copied.
    void maskedBlt(FCVSurface& destination, const FCVSurface& mask, int dx, int dy, int sx, int sy, int w,
                   int h) const;
    void maskedBlt(FCVSurface24& destination, const FCVSurface& mask, int dx, int dy, int sx, int sy, int w,
                   int h) const;
    void maskedBlt(UxLayerSurface& destination, const FCVSurface& mask, int dx, int dy, int sx, int sy, int w,
                   int h) const;
    // Where low ≤ mask byte < high (both cut to 0..256, so that 256 takes
    // every byte) the pixel is copied: the source rectangle (null: the whole
    // picture) cut to this surface and the destination rectangle (null:
    // the whole destination) cut to the destination, walked over the
    // smaller of the two sizes and the mask's, the mask read from its own
    // (0, 0). Nothing without a mask.
    void maskRangeBlt(FCVSurface& destination, const FCVSurface* mask, int high, int low, const FCRect* sourceRect,
                      const FCRect* destinationRect) const;
    void maskRangeBlt(FCVSurface24& destination, const FCVSurface* mask, int high, int low,
                      const FCRect* sourceRect, const FCRect* destinationRect) const;
    void maskRangeBlt(UxLayerSurface& destination, const FCVSurface* mask, int high, int low,
                      const FCRect* sourceRect, const FCRect* destinationRect) const;
    // Block copy clipped to both pictures (indices into 8 bits, colours into
    // 32 bits, the fourth byte kept) of the pixels whose mask byte, read
    // from the mask's top-left at the pixel's offset in the block as given,
    // is not 0; pixels beyond the mask are not copied. Nothing without a
    // mask.
    void bltMasked(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h,
                   const FCVSurface* mask) const;
    void bltMasked24(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h,
                     const FCVSurface* mask) const;
    // maskedBlt through this surface's own alpha plane; nothing unless it
    // is enabled.
    void maskedBltByAlpha(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    void maskedBltByAlpha(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    void maskedBltByAlpha(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h) const;
    // The mask block (sx, sy, w, h) and this block (dx, dy, w, h), each cut
    // to its picture, walked over their common size: where the mask byte is
    // not 0 this surface's pixel becomes the value.
    void maskFill(const FCVSurface& mask, int dx, int dy, int sx, int sy, int w, int h, int value);
    // Where lower ≤ mask byte < upper the destination pixel becomes this
    // surface's (on 32 bits its colour, fourth byte 0). The three pictures
    // are read at the same coordinates over the area they share, cut to the
    // destination rectangle when one is given. The mask rectangle is not
    // used.
    void rangeMaskCopy(UxLayerSurface& destination, const FCVSurface& mask, int upper, int lower,
                       const FCRect* destinationRect, const FCRect* maskRect) const;

    // ---- Alpha plane ----

    // A new alpha plane of this size filled with fill: with a key of 0..255
    // (−1: the top-left index) a soft-edged mask of the key's pixels,
    // otherwise plain. valuesFlag marks the plane as holding 0..255.
    // NotEnoughMemoryException "FCVSurface - createAlpha()" when the plane
    // cannot be made (the previous one is already gone).
    void createAlpha(int key, bool valuesFlag, int fill);
    void deleteAlpha();
    // A new plane of width × height filled with fill, to serve a surface of
    // either depth as its alpha plane; NotEnoughMemoryException with the
    // caller's caption when it cannot be made.
    static std::unique_ptr<FCVSurface> newAlphaPlane(int width, int height, int fill, const char* caption);
    // A plane of levels filled with fill, with the named picture's indices
    // copied in at (x, y).
    void loadAlpha(const char* fileName, int x, int y, int fill);
    // fill of the alpha plane when there is one.
    void fillAlpha(int fill, const FCRect* rect = nullptr);
    // Every byte of this surface, padding included, through the level to
    // value table (0, 16, ..., 240, 255; 0 above 16) or the value to level
    // table (0 for 0..7, 1 for 8..31, v >> 4 for 32..247, 16 above).
    void levelsToValues();
    void valuesToLevels();
    // Every pixel + amount, clamped to 0..255.
    void addValue(int amount);
    // addValue on the alpha plane when it is enabled and holds 0..255.
    void addAlphaValue(int amount);
    // With the alpha plane enabled and holding 0..255: the mask's
    // multiplyMask into it at (x, y) with the fill.
    void multiplyAlpha(const FCVSurface& mask, int x, int y, int fill);
    // Multiplies the destination mask by this one (surface/MaskRows.h):
    // directly when both have one size and (dx, dy) is (0, 0), else
    // through a plane of the destination's size filled with fill that
    // receives this surface at (dx, dy). (FCVSurfaceAlpha.cpp)
    void multiplyMask(FCVSurface& destination, int dx, int dy, int fill) const;
    // Writes this surface's bytes plus amount into the destination's alpha
    // plane, which must be enabled (and hold 0..255 on an 8-bit
    // destination). A width or height of 0 or less means this surface's.
    // The block (this surface at (sx, sy), the plane at (dx, dy)) is
    // clipped; amount ≤ −255 clears the whole plane; amount ≥ 255 fills the
    // block with 255, or with a mask copies the mask's block at (sx, sy);
    // otherwise each byte becomes clamp(byte + amount, 0, 255), or with a
    // mask (read at the destination position) (clamp(byte + amount, 0,
    // 256) × mask) >> 8.
    void alphaFromValues(FCVSurface& destination, const FCVSurface* mask, int amount, int dx, int dy, int sx,
                         int sy, int w, int h) const;
    void alphaFromValues(FCVSurface24& destination, const FCVSurface* mask, int amount, int dx, int dy, int sx,
                         int sy, int w, int h) const;
    // The form for the picture the handle holds (FCVSurfaceLayer.cpp).
    void alphaFromValues(UxLayerSurface& destination, const FCVSurface* mask, int amount, int dx, int dy, int sx,
                         int sy, int w, int h) const;
    FCVSurface* getAlphaSurface() const { return alpha_; }
    // An alpha plane is attached and not switched off.
    bool isAlphaEnabled() const { return alpha_ != nullptr && (flags_ & kAlphaOff) == 0; }
    // Enabled and holding 0..255.
    bool isAlphaReady() const { return isAlphaEnabled() && (alphaFlags_ & kAlphaValues) != 0; }
    // Enabled and holding levels 0..16.
    bool isAlphaLevels() const { return isAlphaEnabled() && (alphaFlags_ & kAlphaValues) == 0; }

    // ---- Stream form and output (FCVSurfaceOutput.cpp) ----
    // The packed DIB is the header block (the header as held and the 256
    // colour entries) followed by the rows as in memory, bottom-up.

    // Parts of getDibSize.
    static constexpr int kDibImage = 0x1;
    static constexpr int kDibHeader = 0x2;
    // The bit of saveImage's type that asks for the alpha plane as well;
    // the low byte is the format (UxImageInfo's kinds 3, 4, 68, 132, 6).
    static constexpr int kSaveWithAlpha = 0x100;

    // The tag "FCVSurface" and the packed DIB. Nothing when the file is not
    // open or there is no bitmap. The alpha plane is not part of it.
    virtual void write(FCFile& file);
    // Reads what write wrote: the surface is rebuilt with the stored size,
    // colour table and pixels. Nothing (the file where it was) when the
    // file is not open or the tag differs. A header that is not of a positive 8-bit size, or
    // pixels beyond the end of the file, raise CannotReadException with the
    // file's name; the surface and the file position are then as before.
    virtual void read(FCFile& file);
    // The BMP file: the 14-byte file header ("BM", file size, pixel offset
    // 1078) and the packed DIB. Nothing when the file is not open.
    virtual void writeBmp(FCFile& file);
    // The BMP file at the name with its extension replaced by ".bmp",
    // written under a temporary name and renamed over it (an earlier file
    // stays as it was on failure). CannotWriteException with the name when
    // it cannot be written or there is no bitmap.
    virtual void saveBmp(const char* fileName);
    // saveBmp of a copy whose rows are scrambled with the code.
    virtual void saveBmp(const char* fileName, pf::DWORD code);
    // Codes below 0x10000 rotate every row by an amount drawn from a
    // generator seeded with the code; 0x10000 .. 0x1FFFF shuffle the rows;
    // 0x20000 .. 0x2FFFF rotate (seeded with the low 16 bits), then
    // shuffle; larger codes change nothing. unscrambleRows undoes
    // scrambleRows with the same code.
    void scrambleRows(pf::DWORD code);
    void unscrambleRows(pf::DWORD code);
    // Saves in the format of the type's low byte: 3 GYU (the alpha plane,
    // when attached, inside it), 4 PNG RGB, 68 PNG palette, 132 PNG RGB
    // with alpha, 6 BMP (scrambled with a code other than 0). With
    // kSaveWithAlpha and an enabled alpha plane, formats 4, 68 and 6 write
    // the plane as a second file: the alpha path, or else the path with its
    // extension replaced by "_" and the extension ("pic.png": "pic_png"),
    // as palette PNG for 4 and 68. True when everything asked for was
    // written; false for another format. BMP failures raise as saveBmp.
    bool saveImage(int type, const char* path, const char* alphaPath, pf::DWORD code);
    // The parts' size: the rows with kDibImage, plus the header block with
    // kDibHeader. The rows' size and the stride go to the pointers given.
    pf::DWORD getDibSize(pf::DWORD* imageSize, pf::DWORD* stride, int parts) const;
    // The packed DIB into the buffer *destination (which must hold the
    // packed size) and 0; without a buffer, the packed size.
    pf::DWORD copyPackedDib(pf::BYTE** destination) const;
    // With neither buffer: sets the sizes (the header block, the rows) and
    // returns 1. Otherwise copies the header block and the rows into the
    // buffers that are given and large enough, and returns 0.
    int exportDib(FCDibBuffer& buffer) const;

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
    // Reports a changed area (null: the whole picture) to whoever shows
    // the surface: nobody here.
    virtual void invalidate(const FCRect* rect);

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
    // Hands the first count entries of the array to the DIB section.
    void applyColors(const pf::RGBQUAD* entries, int count);
    // blt with the ignore-alpha flag set for the call; the flag is cleared
    // afterwards unless it was set before.
    template <class Destination>
    void bltIgnoringAlpha(Destination& destination, int dx, int dy, int sx, int sy, int w, int h, int key) {
        const bool wasClear = (flags_ & kIgnoreAlpha) == 0;
        flags_ |= kIgnoreAlpha;
        blt(destination, dx, dy, sx, sy, w, h, key);
        if (wasClear) flags_ &= ~kIgnoreAlpha;
    }
    // alphaFromValues into an alpha plane.
    void alphaFromValuesInto(FCVSurface& plane, const FCVSurface* mask, int amount, int dx, int dy, int sx,
                             int sy, int w, int h) const;
    // BitBlt of this surface's (sx, sy, w, h) to (x, y) of the target,
    // through this surface's colour table as the target's palette, repeated
    // over columns × rows tiles of the given steps.
    void bltToContext(FCDeviceContext& target, int x, int y, int w, int h, int sx, int sy, int columns,
                      int rows);
    // The output's pieces (FCVSurfaceOutput.cpp): the rows' bytes, the
    // header block, the BMP file, and the scrambler's steps and generator.
    std::size_t pixelBytes() const;
    void writeHeaderBlock(pf::BYTE* out) const;
    std::vector<pf::BYTE> bmpBytes() const;
    void rotateRows(pf::DWORD seed, bool forward);
    void shuffleRows(pf::DWORD code, bool forward);
    pf::DWORD randomBelow(pf::DWORD n);

    pf::HBITMAP bitmap_ = nullptr;
    pf::BITMAPINFO* header_ = nullptr;
    pf::BYTE* bits_ = nullptr;
    surface::SectionContext context_;
    pf::DWORD flags_ = 0;
    pf::DWORD cpuFeatures_ = 0;
    pf::DWORD drawMode_ = kDrawNormal;
    FCVSurface* alpha_ = nullptr;
    pf::DWORD alphaFlags_ = 0;
    pf::DWORD randomState_ = 0;
    FCRect lastDrawn_;
    pf::RGBQUAD* paletteBackup_ = nullptr;
};
