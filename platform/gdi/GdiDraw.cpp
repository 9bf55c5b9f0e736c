// Pens, brushes and the drawing operations: rectangle fills, outlines,
// polylines and focus rectangles.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/detail/GdiColor.h"

namespace platform {

using namespace gdi;

namespace {

// The result of a ROP2 mix: the mix number less one is a truth table
// indexed by (pen bit × 2 + destination bit), applied to every bit.
DWORD mixBits(int mix, DWORD pen, DWORD dest) {
    const unsigned table = static_cast<unsigned>(mix - 1);
    DWORD out = 0;
    if (table & 1) out |= ~pen & ~dest;
    if (table & 2) out |= ~pen & dest;
    if (table & 4) out |= pen & ~dest;
    if (table & 8) out |= pen & dest;
    return out;
}

// Mixes value into pixels first..last-1 of one row. 32-bit pixels get 0 in
// their fourth byte, as every drawing operation writes.
void paintSpan(const PixelImage& image, std::int64_t y, std::int64_t first, std::int64_t last,
               DWORD value, int mix) {
    BYTE* row = image.top + y * image.pitch;
    if (image.bitCount == 32) {
        for (std::int64_t x = first; x < last; ++x) {
            BYTE* p = row + 4 * x;
            store32(p, mix == R2_COPYPEN ? value : mixBits(mix, value, load32(p)) & 0x00FFFFFF);
        }
    } else if (mix == R2_COPYPEN) {
        std::fill(row + first, row + last, static_cast<BYTE>(value));
    } else {
        for (std::int64_t x = first; x < last; ++x) row[x] = static_cast<BYTE>(mixBits(mix, value, row[x]));
    }
}

struct Box {
    std::int64_t left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

template <class Limit>
Box clipBox(const Box& box, const Limit& clip) {
    return Box{std::max<std::int64_t>(box.left, clip.left), std::max<std::int64_t>(box.top, clip.top),
               std::min<std::int64_t>(box.right, clip.right),
               std::min<std::int64_t>(box.bottom, clip.bottom)};
}

// Mixes value into a rectangle of the target given in context coordinates.
void paintRect(const DrawTarget& target, Box area, DWORD value, int mix) {
    area = clipBox(Box{area.left + target.origin.x, area.top + target.origin.y,
                       area.right + target.origin.x, area.bottom + target.origin.y},
                   target.clip);
    if (area.empty()) return;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        paintSpan(target.image, y, area.left, area.right, value, mix);
    }
}

// The pixels a figure covers, each once, inside a box of the picture; a
// figure is gathered first and painted once so that mixes such as XOR touch
// no pixel twice.
class Coverage {
public:
    explicit Coverage(const Box& box)
        : box_(box),
          width_(box.right - box.left),
          bits_(static_cast<std::size_t>(width_ * (box.bottom - box.top)), 0) {}

    const Box& box() const { return box_; }

    void set(std::int64_t x, std::int64_t y) {
        if (x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom) {
            bits_[static_cast<std::size_t>((y - box_.top) * width_ + (x - box_.left))] = 1;
        }
    }

    // A size × size square whose centre pixel is (x, y).
    void stamp(std::int64_t x, std::int64_t y, int size) {
        const Box square = clipBox(Box{x - size / 2, y - size / 2, x - size / 2 + size, y - size / 2 + size},
                                   box_);
        for (std::int64_t sy = square.top; sy < square.bottom; ++sy) {
            BYTE* row = bits_.data() + (sy - box_.top) * width_;
            for (std::int64_t sx = square.left; sx < square.right; ++sx) row[sx - box_.left] = 1;
        }
    }

    void paint(const PixelImage& image, DWORD value, int mix) const {
        for (std::int64_t y = box_.top; y < box_.bottom; ++y) {
            const BYTE* row = bits_.data() + (y - box_.top) * width_;
            for (std::int64_t x = box_.left; x < box_.right; ++x) {
                if (row[x - box_.left] != 0) paintSpan(image, y, x, x + 1, value, mix);
            }
        }
    }

private:
    Box box_;
    std::int64_t width_;
    std::vector<BYTE> bits_;
};

// Walks the pixels of the line from a to b (picture coordinates), leaving
// out b unless includeEnd, and stamps a square of the pen's width on each.
// Only the steps whose pixels can reach the coverage box are walked.
void drawLine(Coverage& coverage, std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
              bool includeEnd, int width) {
    const std::int64_t dx = bx - ax;
    const std::int64_t dy = by - ay;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool alongX = adx >= ady;
    const std::int64_t steps = alongX ? adx : ady;
    const std::int64_t last = includeEnd ? steps : steps - 1;
    if (last < 0) return;

    const std::int64_t major0 = alongX ? ax : ay;
    const std::int64_t minor0 = alongX ? ay : ax;
    const int majorSign = (alongX ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (alongX ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minorLength = alongX ? ady : adx;
    const Box& box = coverage.box();
    const std::int64_t low = (alongX ? box.left : box.top) - width;
    const std::int64_t high = (alongX ? box.right : box.bottom) + width;

    std::int64_t first = 0;
    std::int64_t final = last;
    if (majorSign > 0) {
        first = std::max(first, low - major0);
        final = std::min(final, high - major0);
    } else {
        first = std::max(first, major0 - high);
        final = std::min(final, major0 - low);
    }
    for (std::int64_t t = first; t <= final; ++t) {
        // The minor coordinate rounds to the nearer pixel, halves away from a.
        const std::int64_t minorStep =
            steps == 0 ? 0
                       : static_cast<std::int64_t>((static_cast<__int128>(2) * t * minorLength + steps) /
                                                   (2 * static_cast<__int128>(steps)));
        const std::int64_t major = major0 + majorSign * t;
        const std::int64_t minor = minor0 + minorSign * minorStep;
        coverage.stamp(alongX ? major : minor, alongX ? minor : major, width);
    }
}

int penWidth(const Pen* pen) { return pen->style == PS_NULL ? 0 : std::max(1, pen->width); }

// Draws the polyline (context coordinates) with the context's pen and mix.
// A closed outline also covers its first point, which a figure of a single
// pixel otherwise leaves out.
void drawPolyline(const DrawTarget& target, const Pen* pen, int mix, const POINT* points, int count,
                  bool closedOutline = false) {
    const int width = penWidth(pen);
    if (width == 0) return;
    Box bounds{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int i = 0; i < count; ++i) {
        const std::int64_t x = std::int64_t{points[i].x} + target.origin.x;
        const std::int64_t y = std::int64_t{points[i].y} + target.origin.y;
        bounds = Box{std::min(bounds.left, x - width), std::min(bounds.top, y - width),
                     std::max(bounds.right, x + width + 1), std::max(bounds.bottom, y + width + 1)};
    }
    const Box box = clipBox(bounds, target.clip);
    if (box.empty()) return;
    Coverage coverage(box);
    for (int i = 0; i + 1 < count; ++i) {
        drawLine(coverage, std::int64_t{points[i].x} + target.origin.x,
                 std::int64_t{points[i].y} + target.origin.y,
                 std::int64_t{points[i + 1].x} + target.origin.x,
                 std::int64_t{points[i + 1].y} + target.origin.y, width > 1, width);
    }
    if (closedOutline) {
        coverage.stamp(std::int64_t{points[0].x} + target.origin.x,
                       std::int64_t{points[0].y} + target.origin.y, width);
    }
    coverage.paint(target.image, pixelValue(target.image, pen->color), mix);
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) return nullptr;
    return registerObjectAs<HPEN>(new Pen(style, std::max(1, width), color));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
    return registerObjectAs<HBRUSH>(new Brush(brush->lbStyle, brush->lbColor));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    const LOGBRUSH solid{BS_SOLID, color, 0};
    return CreateBrushIndirect(&solid);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = liveContext(dc);
    const auto* fill = liveObjectOf<Brush>(brush, OBJ_BRUSH);
    if (context == nullptr || rect == nullptr || fill == nullptr) return 0;
    if (fill->style == BS_NULL) return 1;
    forEachTarget(*context, [&](const DrawTarget& target) {
        paintRect(target, Box{rect->left, rect->top, rect->right, rect->bottom},
                  pixelValue(target.image, fill->color), R2_COPYPEN);
    });
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr) return 0;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (left == right || top == bottom) return 1;
    const Pen* pen = context->pen();
    const Brush* brush = context->brush();
    const int width = penWidth(pen);

    // The inside ends where the outline's pixels begin; without a pen the
    // fill still stops one pixel before right and bottom.
    const std::int64_t in = width == 0 ? 0 : width - width / 2;
    const std::int64_t out = width == 0 ? 1 : 1 + width / 2;
    const Box inside{left + in, top + in, right - out, bottom - out};
    const POINT outline[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1},
                              {left, top}};
    forEachTarget(*context, [&](const DrawTarget& target) {
        if (brush->style != BS_NULL) {
            paintRect(target, inside, pixelValue(target.image, brush->color), context->rop2);
        }
        drawPolyline(target, pen, context->rop2, outline, 5, true);
    });
    return 1;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || points == nullptr || count < 2) return 0;
    forEachTarget(*context, [&](const DrawTarget& target) {
        drawPolyline(target, context->pen(), context->rop2, points, count);
    });
    return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || rect == nullptr) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    forEachTarget(*context, [&](const DrawTarget& target) {
        const std::int64_t ox = target.origin.x;
        const std::int64_t oy = target.origin.y;
        const Box border{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy};
        const Box box = clipBox(border, target.clip);
        if (box.empty()) return;
        Coverage coverage(box);
        // Every other pixel, by the parity of its context coordinates.
        auto dot = [&](std::int64_t x, std::int64_t y) {
            if (((x - ox + y - oy) & 1) == 0) coverage.set(x, y);
        };
        for (std::int64_t x = box.left; x < box.right; ++x) {
            dot(x, border.top);
            dot(x, border.bottom - 1);
        }
        for (std::int64_t y = box.top; y < box.bottom; ++y) {
            dot(border.left, y);
            dot(border.right - 1, y);
        }
        coverage.paint(target.image, pixelValue(target.image, RGB(255, 255, 255)), R2_XORPEN);
    });
    return 1;
}

}  // namespace platform
