// The layer's software GDI: device-independent bitmap sections (8 bits with a
// colour table, 32 bits), memory device contexts and contexts over any 32-bit
// framebuffer, block copies and nearest-pixel stretches between them with the
// colour conversions between depths, palettes on a true-colour display, pens,
// brushes and the few drawing operations the engine uses. Everything runs in
// memory and needs no display.
//
// Handles are entries of one table with a generation count (window handles
// share it); null means none. A handle that was deleted, or never was one,
// is refused with the call's failure value, forever: an object made later
// never answers to an old handle.
// Objects may be created, selected and deleted from any thread; one device
// context is used by one thread at a time.
#pragma once

#include <cstdint>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform {

// A colour value: 0x00BBGGRR.
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// palNumEntries entries follow in one block, the first one in palPalEntry.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// The colour table (or the three masks of BI_BITFIELDS) follows the header
// in one block, biSize bytes after its start.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    std::uintptr_t lbHatch;
};

static_assert(sizeof(RGBQUAD) == 4 && sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Object types (GetObjectType numbers).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;

// Handles. A handle names an entry of the layer's handle table (see the top
// of this file); the types below are only there to tell the kinds of handle
// apart and are never dereferenced. A bitmap, palette, pen, brush, font or
// region handle converts to HGDIOBJ; the way back is a static_cast.
struct GdiObjectTag {};
struct BitmapTag : GdiObjectTag {};
struct PaletteTag : GdiObjectTag {};
struct PenTag : GdiObjectTag {};
struct BrushTag : GdiObjectTag {};
struct FontTag : GdiObjectTag {};
struct RegionTag : GdiObjectTag {};
struct DeviceContextTag {};

using HGDIOBJ = GdiObjectTag*;
using HBITMAP = BitmapTag*;
using HPALETTE = PaletteTag*;
using HPEN = PenTag*;
using HBRUSH = BrushTag*;
using HFONT = FontTag*;
using HRGN = RegionTag*;
using HDC = DeviceContextTag*;

// Bitmap compression and colour-table usage.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// Raster operation of the block copies.
constexpr DWORD SRCCOPY = 0x00CC0020;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mixes of pen and destination (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Pen and brush styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_PALETTE = 15;

// Device capabilities.
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int RASTERCAPS = 38;
constexpr int RC_BITBLT = 0x1;
constexpr int RC_BITMAP64 = 0x8;
constexpr int RC_DI_BITMAP = 0x80;
constexpr int RC_PALETTE = 0x100;
constexpr int RC_DIBTODEV = 0x200;
constexpr int RC_STRETCHBLT = 0x800;
constexpr int RC_STRETCHDIB = 0x2000;

// ---- Bitmaps ----

// An 8-bit (colour table from the info block, biClrUsed entries, 0 meaning
// 256) or 32-bit BI_RGB section with DIB_RGB_COLORS; rows bottom-up unless
// the height is negative, each padded to 4 bytes, the pixels zeroed. The
// pixel memory is returned through bits (when not null) for the caller to
// write directly. The context argument is not needed and may be null; file
// mapping sections are not supported (section must be null).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);

// For a bitmap: with a buffer of at least sizeof(DIBSECTION) for a DIB
// section, the DIBSECTION; else with at least sizeof(BITMAP), the BITMAP.
// Returns the bytes written; with a null buffer the size it would write.
// 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, void* buffer);

// The colour table of the 8-bit section selected in a memory context.
// Return the number of entries set or read; 0 without such a section.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);

// ---- Device contexts and objects ----

// A memory context; the other context is not needed and may be null. It
// starts with a 1 x 1 stock bitmap, the black pen, the white brush and the
// default palette selected.
HDC CreateCompatibleDC(HDC other);
// Objects selected in it are released and may then be deleted.
BOOL DeleteDC(HDC dc);

// Selects a bitmap (memory contexts only; a bitmap is selected in at most
// one context at a time), pen, brush or font and returns what it replaced.
// Palettes go through SelectPalette. Null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for an object that is selected in a context; stock objects are
// never deleted (TRUE).
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// One of the OBJ_ numbers; 0 for a handle that is not a live object.
DWORD GetObjectType(HGDIOBJ object);

// RASTERCAPS (a true-colour device: no RC_PALETTE), BITSPIXEL (32), PLANES
// (1); 0 for other indices and for a dead context.
int GetDeviceCaps(HDC dc, int index);

// Drawing here is synchronous; nothing is ever pending.
BOOL GdiFlush();

// Attribute setters return the previous value, or 0 (CLR_INVALID for the
// colour) when the context or the value is refused.
int SetROP2(HDC dc, int mix);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetStretchBltMode(HDC dc, int mode);

// ---- Palettes ----

// Version 0x300 and 1 to 1024 entries; null otherwise.
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// The display is true-colour: nothing is mapped into a system palette, so
// the answer is 0 (GDI_ERROR for a dead context).
UINT RealizePalette(HDC dc);
// With null entries GetPaletteEntries answers the palette's size.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// The 256-entry system palette of a true-colour display: the 20 static
// colours at 0-9 and 246-255, zero between. Any context (or none) may be
// given. With null entries the answer is 256.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// ---- Block copies ----
// SRCCOPY only. Both rectangles are clipped to their pictures; a pixel whose
// source lies outside the source picture is left alone. Colours convert
// between depths: an 8-bit source goes through its colour table, a 32-bit
// target gets 0 in each pixel's fourth byte except from a 32-bit source,
// whose pixels are copied whole, and an 8-bit target gets the nearest entry
// of its colour table (an 8-bit source keeps its index wherever both tables
// hold the same colour there). Negative extents (mirroring) are refused.

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
// Nearest pixel in every stretch mode; see GdiBlit.cpp for the sampling rule.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
// A packed DIB of 1, 4, 8, 16, 24 or 32 bits (BI_RGB, or BI_BITFIELDS for
// 16 and 32) with DIB_RGB_COLORS. As in GDI, the source rectangle of a
// bottom-up DIB is measured from its bottom row. Returns the source height,
// or 0 when nothing could be drawn.
int StretchDIBits(HDC dest, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);

// ---- Pens, brushes and drawing ----
// Pens and brushes draw their colour as the target's pixel value (0x00RRGGBB
// on 32 bits, the nearest colour-table index on 8 bits) combined with the
// destination under the context's ROP2 mix.

// PS_SOLID, PS_INSIDEFRAME (drawn as solid) or PS_NULL; a width below 1
// draws 1 pixel wide. Null for other styles.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// BS_SOLID or BS_NULL; null for other styles.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Paints left..right-1, top..bottom-1 with the brush, ignoring the mix.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The outline (left, top)-(right-1, bottom-1) with the pen and the inside
// with the brush. With the null pen the filled area ends one pixel before
// right and bottom.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Joins the points with the pen; each pixel is drawn once, and a 1-pixel
// pen leaves out the last point, so a closed figure has no doubled corner.
BOOL Polyline(HDC dc, const POINT* points, int count);
// Inverts every other pixel of the rectangle's border (XOR), so drawing it
// twice restores the picture.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// ---- Contexts over outside framebuffers ----

// A 32-bit framebuffer (0x00RRGGBB pixels) that a context can draw into:
// the desktop framebuffer of the window host, or any other buffer.
struct FrameTarget {
    BYTE* pixels = nullptr;  // first byte of the top row
    LONG pitch = 0;          // bytes from a row to the row below (negative for bottom-up)
    LONG width = 0;
    LONG height = 0;
    POINT origin{0, 0};      // the buffer position of the context's (0, 0)
    RECT clip{0, 0, 0, 0};   // the buffer area drawing may touch (cut to the buffer)
};

// A context that draws into (and copies from) the target; deleted with
// DeleteDC. Bitmaps cannot be selected into it. Null for a target without
// pixels or with a pitch shorter than a row.
HDC createFrameDC(const FrameTarget& target);

}  // namespace platform
