// Inside the layer: an area of pixels as a list of disjoint rectangles, the
// shape behind GDI regions, update regions and the visible parts of windows.
// Rectangles are right and bottom exclusive; empty ones are never kept.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/Geometry.h"

namespace platform::detail {

class RegionShape {
public:
    RegionShape() = default;
    explicit RegionShape(const RECT& rect) { unite(rect); }

    // Polygons filled with the even-odd rule (alternate) or the non-zero
    // winding rule. A pixel belongs to the area when its centre lies inside;
    // a centre exactly on an edge belongs to the side to its right and below.
    // Figures with fewer than 3 points add nothing.
    static RegionShape fromPolygons(const POINT* points, const int* counts, int figureCount,
                                    bool winding);

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    // The smallest rectangle holding the area; all zeros when empty.
    RECT bounds() const;
    bool contains(LONG x, LONG y) const;
    // Same pixels, whatever the rectangles.
    bool samePixels(const RegionShape& other) const;
    // Only one rectangle.
    bool simple() const { return rects_.size() == 1; }

    void clear() { rects_.clear(); }
    void unite(const RECT& rect);
    void unite(const RegionShape& other);
    void subtract(const RECT& rect);
    void subtract(const RegionShape& other);
    void intersect(const RECT& rect);
    void intersect(const RegionShape& other);
    void exclusiveOr(const RegionShape& other);
    void offset(LONG dx, LONG dy);

private:
    std::vector<RECT> rects_;
};

bool isEmptyRect(const RECT& rect);
RECT intersectRects(const RECT& a, const RECT& b);

}  // namespace platform::detail
