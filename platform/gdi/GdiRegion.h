// GDI regions: areas of pixels kept as lists of rectangles, made from
// rectangles, polygons or rectangle data, combined, compared and filled.
// A region is a GDI object (DeleteObject frees it); it is never selected.
#pragma once

#include "platform/gdi/Gdi.h"

namespace platform {

// Complexity answers (ERROR for a failure).
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr DWORD RDH_RECTANGLES = 1;

struct RGNDATAHEADER {
    DWORD dwSize;  // sizeof(RGNDATAHEADER)
    DWORD iType;   // RDH_RECTANGLES
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

// nCount RECTs follow the header in Buffer.
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};

// The clip rectangle of a context: drawing stays inside the intersection
// of what it is given (context coordinates). Returns SIMPLEREGION, or
// NULLREGION when nothing is left; ERROR for a dead context.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// A null region removes the clip rectangle; a region clips to its bounding
// rectangle (only rectangular clipping is kept). The region stays the
// caller's.
int SelectClipRgn(HDC dc, HRGN region);
// Sets the region to the context's clip rectangle: 1 when there is one, 0
// when the context is not clipped, -1 for a dead context or region.
int GetClipRgn(HDC dc, HRGN region);

// Right and bottom are exclusive; corners in any order.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// A pixel is inside when its centre is inside the polygon under the fill
// mode; which outline pixels count may differ from Windows by one pixel.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int figureCount, int fillMode);
// From RDH_RECTANGLES data (size: header plus the rectangles); rectangles
// may overlap. A transform is not supported (must be null).
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// The region's rectangles as data: the bytes needed when data is null or
// size is too small for them (nothing written then), else the bytes written.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);

// destination = first (mode) second; destination may be either source.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
int GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN first, HRGN second);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

}  // namespace platform
