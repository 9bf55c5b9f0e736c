/*
 * Creates regions, combines and queries them, and turns them into fills and clip rectangles for
 * drawing contexts. Region contents are reached through two helpers that look the handle up and
 * copy a whole shape in or out under one lock. The operations therefore work on local shapes with
 * no lock held, and those that change a region write the result back at the end. Clipping is kept
 * in the context as one optional rectangle, so a region selected as clip takes part only through
 * its bounds.
 */
#include "platform/gdi/GdiRegion.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/internal/GdiObjects.h"

namespace platform {

using detail::RegionShape;
using gdi::RegionObject;

namespace gdi {
namespace {

// Region contents change under this lock; regions may be used from any thread.
std::mutex& regionMutex() {
    // Allocated once and never deleted, so the lock stays usable even while static objects are
    // being destroyed at exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

bool replaceRegionShape(HRGN region, const detail::RegionShape& shape) {
    auto* object = liveObjectOf<RegionObject>(region, OBJ_REGION);
    if (object == nullptr) return false;
    std::lock_guard<std::mutex> guard(regionMutex());
    object->shape = shape;
    return true;
}

// Leaves shape untouched when the handle does not give a region, so callers must test the result
// before using it.
bool copyRegionShape(HRGN region, detail::RegionShape& shape) {
    const auto* object = liveObjectOf<RegionObject>(region, OBJ_REGION);
    if (object == nullptr) return false;
    std::lock_guard<std::mutex> guard(regionMutex());
    shape = object->shape;
    return true;
}

}  // namespace gdi

namespace {

HRGN makeRegion(RegionShape shape) {
    auto* object = new RegionObject;
    // No lock is needed here: the object has no handle until it is registered, so no other thread
    // can reach it yet.
    object->shape = std::move(shape);
    return gdi::registerObjectAs<HRGN>(object);
}

// Swapped corners are accepted: (10, 5, 2, 8) becomes left 2, top 5, right 10, bottom 8.
RECT ordered(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

int complexity(const RegionShape& shape) {
    return shape.empty() ? NULLREGION : shape.simple() ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return makeRegion(RegionShape(ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // A single polygon is a list of one figure, so the address of count serves as the array of
    // counts.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int figureCount, int fillMode) {
    if (points == nullptr || counts == nullptr || figureCount <= 0 ||
        (fillMode != ALTERNATE && fillMode != WINDING)) {
        return nullptr;
    }
    for (int i = 0; i < figureCount; ++i) {
        if (counts[i] < 2) return nullptr;
    }
    return makeRegion(RegionShape::fromPolygons(points, counts, figureCount, fillMode == WINDING));
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
    if (transform != nullptr || data == nullptr || size < sizeof(RGNDATAHEADER)) return nullptr;
    RGNDATAHEADER header;
    std::memcpy(&header, data, sizeof header);
    // The size test above keeps the subtraction from wrapping, and dividing instead of multiplying
    // nCount keeps a huge count from overflowing. With a 32-byte header and 16-byte rectangles, a
    // size of 80 admits (80 - 32) / 16 = 3 of them.
    if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES ||
        header.nCount > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT)) {
        return nullptr;
    }
    RegionShape shape;
    const auto* bytes = reinterpret_cast<const BYTE*>(data) + sizeof(RGNDATAHEADER);
    for (DWORD i = 0; i < header.nCount; ++i) {
        RECT r;
        // Copied out bytewise, so the caller's buffer needs no particular alignment. Uniting one
        // at a time lets the input rectangles overlap or come in any order.
        std::memcpy(&r, bytes + i * sizeof(RECT), sizeof r);
        shape.unite(r);
    }
    return makeRegion(std::move(shape));
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
    RegionShape shape;
    if (!gdi::copyRegionShape(region, shape)) return 0;
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + shape.rects().size() * sizeof(RECT));
    // A missing or short buffer is not written at all; the caller gets the size to allocate and
    // calls again. Zero is returned only for a handle that gives no region.
    if (data == nullptr || size < needed) return needed;
    const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(shape.rects().size()),
                               static_cast<DWORD>(shape.rects().size() * sizeof(RECT)), shape.bounds()};
    std::memcpy(data, &header, sizeof header);
    if (!shape.rects().empty())
        std::memcpy(reinterpret_cast<BYTE*>(data) + sizeof header, shape.rects().data(),
                    shape.rects().size() * sizeof(RECT));
    return needed;
}

// Both operands are copied before anything is written, so destination may be the same region as
// first or second. It must already exist, and an unknown mode returns before it is changed.
// RGN_COPY never looks at second, which may then be null.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    RegionShape a;
    RegionShape b;
    if (!gdi::copyRegionShape(first, a)) return ERROR;
    if (mode != RGN_COPY && !gdi::copyRegionShape(second, b)) return ERROR;
    switch (mode) {
    case RGN_AND: a.intersect(b); break;
    case RGN_OR: a.unite(b); break;
    case RGN_XOR: a.exclusiveOr(b); break;
    case RGN_DIFF: a.subtract(b); break;
    case RGN_COPY: break;
    default: return ERROR;
    }
    return gdi::replaceRegionShape(destination, a) ? complexity(a) : ERROR;
}

int GetRgnBox(HRGN region, RECT* rect) {
    RegionShape shape;
    if (rect == nullptr || !gdi::copyRegionShape(region, shape)) return ERROR;
    *rect = shape.bounds();
    return complexity(shape);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    RegionShape shape;
    return gdi::copyRegionShape(region, shape) && shape.contains(x, y) ? 1 : 0;
}

BOOL EqualRgn(HRGN first, HRGN second) {
    RegionShape a;
    RegionShape b;
    if (!gdi::copyRegionShape(first, a) || !gdi::copyRegionShape(second, b)) return ERROR;
    return a.samePixels(b) ? 1 : 0;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    RegionShape shape;
    if (!gdi::copyRegionShape(region, shape)) return ERROR;
    shape.offset(dx, dy);
    return gdi::replaceRegionShape(region, shape) ? complexity(shape) : ERROR;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    return gdi::replaceRegionShape(region, RegionShape(ordered(left, top, right, bottom))) ? 1 : 0;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    RegionShape shape;
    // Every handle is checked before the first rectangle is drawn, so a failed call paints
    // nothing. The brush is looked up only to confirm its kind; FillRect resolves it again for
    // each rectangle.
    if (gdi::liveContext(dc) == nullptr || gdi::liveObjectOf<gdi::GdiObject>(brush, OBJ_BRUSH) == nullptr ||
        !gdi::copyRegionShape(region, shape)) {
        return 0;
    }
    for (const RECT& r : shape.rects()) FillRect(dc, &r, brush);
    return 1;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr) return ERROR;
    RECT next{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // Without an earlier clip the new rectangle is taken as it is; otherwise the clip can only
    // shrink. An empty result is still stored, which differs from having no clip.
    if (context->clipRect) next = detail::intersectRects(*context->clipRect, next);
    context->clipRect = next;
    return detail::isEmptyRect(next) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC dc, HRGN region) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr) return ERROR;
    // A null region removes the clip altogether, whereas an empty region below sets one.
    if (region == nullptr) {
        context->clipRect.reset();
        return SIMPLEREGION;
    }
    RegionShape shape;
    if (!gdi::copyRegionShape(region, shape)) return ERROR;
    context->clipRect = shape.bounds();
    return shape.empty() ? NULLREGION : SIMPLEREGION;
}

int GetClipRgn(HDC dc, HRGN region) {
    DeviceContext* context = gdi::liveContext(dc);
    if (context == nullptr || region == nullptr) return -1;
    // 0 means that no clip is set, and region keeps its contents. Otherwise the clip overwrites
    // the caller's existing region, and -1 also covers a handle that gives no region.
    if (!context->clipRect) return 0;
    const RECT& clip = *context->clipRect;
    return SetRectRgn(region, clip.left, clip.top, clip.right, clip.bottom) ? 1 : -1;
}

}  // namespace platform
