/*
 * Does set arithmetic on pixel areas held as lists of non-overlapping rectangles, and turns
 * polygons into such lists. Union and subtraction both cut rectangles apart with one helper, which
 * yields up to four pieces around a hole; intersection keeps the pairwise overlaps. The operations
 * rely on the list being disjoint and free of empty rectangles, and leave it so. One area can be
 * stored as different lists, so equality is tested by subtracting both ways. The polygon path
 * scans row by row and appends its finished rectangles directly.
 */
#include "platform/gdi/internal/RegionShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::detail {
namespace {

// The parts of `rect` outside `cut`, appended to `out`.
void appendOutside(const RECT& rect, const RECT& cut, std::vector<RECT>& out) {
    // The full-width bands above and below the hole come first, then the side pieces at the hole's
    // height, so no two pieces overlap. For example, {0,0,10,10} cut by {3,4,6,8} gives
    // {0,0,10,4}, {0,8,10,10}, {0,4,3,8} and {6,4,10,8}: 88 pixels, which is 100 less the 12 cut
    // out.
    const RECT inner = intersectRects(rect, cut);
    if (isEmptyRect(inner)) {
        out.push_back(rect);
        return;
    }
    if (rect.top < inner.top) out.push_back(RECT{rect.left, rect.top, rect.right, inner.top});
    if (inner.bottom < rect.bottom) out.push_back(RECT{rect.left, inner.bottom, rect.right, rect.bottom});
    if (rect.left < inner.left) out.push_back(RECT{rect.left, inner.top, inner.left, inner.bottom});
    if (inner.right < rect.right) out.push_back(RECT{inner.right, inner.top, rect.right, inner.bottom});
}

struct Crossing {
    double x;
    int direction;  // +1 for an edge going down, -1 going up
};

}  // namespace

// Inverted rectangles count as empty too, which lets intersectRects detect a miss from crossed
// sides.
bool isEmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT intersectRects(const RECT& a, const RECT& b) {
    RECT out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    if (isEmptyRect(out)) return RECT{0, 0, 0, 0};
    return out;
}

RECT RegionShape::bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    // Starts from a real rectangle, since starting from zeros would stretch the box to the origin.
    RECT box = rects_.front();
    for (const RECT& r : rects_) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

bool RegionShape::contains(LONG x, LONG y) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

bool RegionShape::samePixels(const RegionShape& other) const {
    // Works on copies: the areas match when nothing of either is left after taking away the other.
    RegionShape a = *this;
    a.subtract(other);
    if (!a.empty()) return false;
    RegionShape b = other;
    b.subtract(*this);
    return b.empty();
}

void RegionShape::unite(const RECT& rect) {
    if (isEmptyRect(rect)) return;
    // Keep the rectangles disjoint: add only what is not covered yet.
    std::vector<RECT> pieces{rect};
    for (const RECT& existing : rects_) {
        // Most rectangles of a large region lie apart from the new one.
        const bool touches = std::any_of(pieces.begin(), pieces.end(), [&](const RECT& piece) {
            return piece.left < existing.right && existing.left < piece.right && piece.top < existing.bottom &&
                   existing.top < piece.bottom;
        });
        // Skipping leaves the pieces as they are; appendOutside would only copy them unchanged.
        if (!touches) continue;
        std::vector<RECT> rest;
        for (const RECT& piece : pieces) appendOutside(piece, existing, rest);
        pieces = std::move(rest);
        // The stored rectangles already cover all of the new one, so the list stays as it was.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RegionShape::unite(const RegionShape& other) {
    for (const RECT& r : other.rects_) unite(r);
}

void RegionShape::subtract(const RECT& rect) {
    if (isEmptyRect(rect)) return;
    std::vector<RECT> rest;
    for (const RECT& r : rects_) appendOutside(r, rect, rest);
    rects_ = std::move(rest);
}

void RegionShape::subtract(const RegionShape& other) {
    for (const RECT& r : other.rects_) subtract(r);
}

// An empty `rect` clears the area, whereas for unite and subtract it changes nothing.
void RegionShape::intersect(const RECT& rect) {
    std::vector<RECT> kept;
    for (const RECT& r : rects_) {
        const RECT inner = intersectRects(r, rect);
        if (!isEmptyRect(inner)) kept.push_back(inner);
    }
    rects_ = std::move(kept);
}

void RegionShape::intersect(const RegionShape& other) {
    // Both lists are disjoint, so the pairwise pieces are too.
    std::vector<RECT> kept;
    for (const RECT& a : rects_) {
        for (const RECT& b : other.rects_) {
            const RECT inner = intersectRects(a, b);
            if (!isEmptyRect(inner)) kept.push_back(inner);
        }
    }
    rects_ = std::move(kept);
}

void RegionShape::exclusiveOr(const RegionShape& other) {
    RegionShape onlyOther = other;
    // Must be taken before the next line removes the shared pixels from this shape; afterwards
    // they would wrongly count as belonging to `other` alone. The two remainders cannot overlap,
    // so they are joined without unite.
    onlyOther.subtract(*this);
    subtract(other);
    rects_.insert(rects_.end(), onlyOther.rects_.begin(), onlyOther.rects_.end());
}

void RegionShape::offset(LONG dx, LONG dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

RegionShape RegionShape::fromPolygons(const POINT* points, const int* counts, int figureCount,
                                      bool winding) {
    RegionShape shape;
    if (points == nullptr || counts == nullptr || figureCount <= 0) return shape;
    // Keeps the drawn direction from (x0, y0) to (x1, y1), which the winding rule needs. Doubles
    // keep differences of far-apart coordinates from overflowing.
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    const POINT* figure = points;
    double top = 0, bottom = 0;
    bool any = false;
    for (int f = 0; f < figureCount; ++f) {
        const int n = counts[f];
        // A negative count discards the figures already read as well.
        if (n < 0) return RegionShape{};
        if (n >= 3) {
            for (int i = 0; i < n; ++i) {
                const POINT& a = figure[i];
                // The modulo closes the figure by joining its last point to the first.
                const POINT& b = figure[(i + 1) % n];
                if (!any) {
                    top = bottom = a.y;
                    any = true;
                }
                top = std::min<double>(top, std::min(a.y, b.y));
                bottom = std::max<double>(bottom, std::max(a.y, b.y));
                // Horizontal edges never cross a row's centre line and would divide by zero in the
                // interpolation below.
                if (a.y != b.y) edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y)});
            }
        }
        // Skipped figures still use up their points, so the next figure starts at the right one.
        figure += n;
    }
    if (edges.empty()) return shape;

    // One row of spans at a time, sampled at the pixel centres; rows with the
    // same spans as the row above extend its rectangles downwards.
    std::vector<RECT> open;  // rectangles still growing, with the previous row's spans
    std::vector<Crossing> crossings;
    for (auto y = static_cast<LONG>(std::floor(top)); y < static_cast<LONG>(std::ceil(bottom)); ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            const double lo = std::min(e.y0, e.y1);
            const double hi = std::max(e.y0, e.y1);
            if (centre < lo || centre >= hi) continue;
            // For an edge from (0,0) to (4,8), row 2 has its centre at 2.5 and crosses at x =
            // 1.25.
            const double x = e.x0 + (centre - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            crossings.push_back(Crossing{x, e.y1 > e.y0 ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        std::vector<std::pair<LONG, LONG>> spans;
        auto addSpan = [&](double from, double to) {
            // Pixels whose centre x + 0.5 lies in [from, to).
            const auto left = static_cast<LONG>(std::ceil(from - 0.5));
            const auto right = static_cast<LONG>(std::ceil(to - 0.5));
            if (right <= left) return;
            // Crossings come sorted by x, so only the last span can touch the new one. Merging
            // them keeps the row's spans disjoint.
            if (!spans.empty() && spans.back().second >= left)
                spans.back().second = std::max(spans.back().second, right);
            else
                spans.emplace_back(left, right);
        };
        int count = 0;
        double start = 0;
        for (const Crossing& c : crossings) {
            // Two nested squares drawn the same way count 1, 2, 1, 0 under winding, giving one
            // span. Even-odd counts 1, 2, 3, 4, giving two spans with a hole between.
            const bool insideBefore = winding ? count != 0 : (count & 1) != 0;
            count += winding ? c.direction : 1;
            const bool insideAfter = winding ? count != 0 : (count & 1) != 0;
            if (insideAfter && !insideBefore) start = c.x;
            if (insideBefore && !insideAfter) addSpan(start, c.x);
        }
        // Close rectangles whose span does not continue; extend those that do.
        std::vector<RECT> next;
        // Both sides must match exactly; a span that widens or shifts closes the old rectangle and
        // starts a new one.
        for (const RECT& r : open) {
            const bool continues = std::any_of(spans.begin(), spans.end(), [&](const auto& s) {
                return s.first == r.left && s.second == r.right;
            });
            if (continues) {
                RECT grown = r;
                grown.bottom = y + 1;
                next.push_back(grown);
            } else {
                shape.rects_.push_back(r);
            }
        }
        for (const auto& s : spans) {
            const bool continued = std::any_of(open.begin(), open.end(), [&](const RECT& r) {
                return s.first == r.left && s.second == r.right;
            });
            if (!continued) next.push_back(RECT{s.first, y, s.second, y + 1});
        }
        open = std::move(next);
    }
    // Rectangles reaching the last row were never closed in the loop, so they are added here.
    shape.rects_.insert(shape.rects_.end(), open.begin(), open.end());
    return shape;
}

}  // namespace platform::detail
