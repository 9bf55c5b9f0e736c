// FCVSurface24: nearest-neighbour stretches into 32-bit surfaces, GDI
// stretches into 8-bit surfaces and the bilinear stretch.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/GdiStretch.h"
#include "surface/RowKernels.h"
#include "surface/StretchRows.h"

namespace {

// The nearest-neighbour stretch reads its positions in 12-bit fixed point.
constexpr int kNearestBits = 12;
// The bilinear stretch keeps a position as one 32-bit word: the source index
// above an 8-bit fraction. Sides of 2^24 pixels and more do not fit.
constexpr int kFractionBits = 8;
constexpr std::int64_t kLongestSide = std::int64_t{1} << (32 - kFractionBits);

// The block of one 8-bit plane onto another through GDI: the stretch, or
// for equal sizes the opaque 8-bit copy.
void copyPlane(FCVSurface& from, FCVSurface& to, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
    if (dw == sw && dh == sh) {
        from.blt(to, dx, dy, sx, sy, dw, dh);
        return;
    }
    surface::gdiStretchSurfaces(to, dx, dy, dw, dh, from, sx, sy, sw, sh);
}

// Table of positions t(x) = (x × sw × 256) / dw for x = 0 .. count − 1, held
// at (sw − 1) × 256 from the first that reaches it: the last source pixel is
// only read with fraction 0. sw < 2^24 and x ≤ 2^31 keep the product below
// 2^63.
void fillPositions(pf::DWORD* table, std::int64_t count, std::int64_t sw, std::int64_t dw) {
    const std::int64_t last = (sw - 1) << kFractionBits;
    for (std::int64_t x = 0; x < count; ++x) {
        table[x] = static_cast<pf::DWORD>(std::min((x * sw << kFractionBits) / dw, last));
    }
}

}  // namespace

void FCVSurface24::stretchDraw(FCVSurface24& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                               int sh, int flags) {
    if (!hasBitmap() || !destination.hasBitmap() || dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
    const bool sameSize = dw == sw && dh == sh;
    const surface::NearestAxis x{dx, dw, sx, (std::int64_t{sw} << kNearestBits) / dw, 0, getWidth()};
    const surface::NearestAxis y{dy, dh, sy, (std::int64_t{sh} << kNearestBits) / dh, 0, getHeight()};
    if ((flags & kStretchColor) != 0) {
        if (sameSize) {
            blt(destination, dx, dy, sx, sy, dw, dh);
        } else {
            pf::GdiFlush();
            surface::stretchNearest<pf::DWORD>(destination.rowsAt(0, 0), destination.getWidth(),
                                               destination.getHeight(), rowsAt(0, 0), x, y, kNearestBits);
        }
    }
    if ((flags & kStretchAlpha) == 0 || !isAlphaEnabled()) return;
    if (!destination.isAlphaEnabled()) destination.createAlpha(0);
    FCVSurface* plane = destination.alpha_;
    if (plane == nullptr) return;
    if (sameSize) {
        alpha_->blt(*plane, dx, dy, sx, sy, dw, dh);
        return;
    }
    // The alpha bytes come from the positions the colour came from, so
    // that each pixel keeps its own opacity.
    pf::GdiFlush();
    surface::stretchNearest<pf::BYTE>(planeRows(*plane, 0, 0), plane->getWidth(), plane->getHeight(),
                                      planeRows(*alpha_, 0, 0), x, y, kNearestBits);
}

void FCVSurface24::stretchTo(FCVSurface24& destination, int dx, int dy, int dw, int dh) {
    stretchDraw(destination, dx, dy, dw, dh, 0, 0, getWidth(), getHeight(), kStretchColor | kStretchAlpha);
}

void FCVSurface24::stretchDraw(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                               int sh, int flags) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    if ((flags & kStretchColor) != 0) {
        if (dw == sw && dh == sh) {
            copyTo8(destination, dx, dy, sx, sy, dw, dh);
        } else {
            stretchGdi(destination, dx, dy, dw, dh, sx, sy, sw, sh);
        }
    }
    if ((flags & kStretchAlpha) != 0 && isAlphaEnabled()) {
        if (!destination.isAlphaEnabled()) destination.createAlpha(FCVSurface::kNoKey, false, 0);
        destination.setAlphaFlags(destination.getAlphaFlags() | FCVSurface::kAlphaValues);
        if (FCVSurface* plane = destination.getAlphaSurface()) copyPlane(*alpha_, *plane, dx, dy, dw, dh, sx, sy, sw, sh);
    }
    pf::GdiFlush();
}

void FCVSurface24::stretchGdi(FCVSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                              int sh) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    // A negative size stands for this surface's side, on either rectangle.
    if (dw < 0) dw = getWidth();
    if (sw < 0) sw = getWidth();
    if (dh < 0) dh = getHeight();
    if (sh < 0) sh = getHeight();
    surface::gdiStretchSurfaces(destination, dx, dy, dw, dh, *this, sx, sy, sw, sh);
}

void FCVSurface24::copyTo8(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h) {
    stretchGdi(destination, dx, dy, w, h, sx, sy, w, h);
}

void FCVSurface24::stretchTo(FCVSurface& destination, int dx, int dy, int dw, int dh) {
    stretchGdi(destination, dx, dy, dw, dh, 0, 0, getWidth(), getHeight());
}

void FCVSurface24::stretchFast(FCVSurface24& destination, const FCRect& source) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    const int dw = destination.getWidth();
    const int dh = destination.getHeight();
    const std::int64_t rw = std::int64_t{source.getRight()} - source.getLeft();
    const std::int64_t rh = std::int64_t{source.getBottom()} - source.getTop();
    if (rw <= 0 || rh <= 0) return;
    if (rw == dw && rh == dh) {
        blt(destination, 0, 0, source.getLeft(), source.getTop(), dw, dh);
        return;
    }
    pf::DWORD* columns = scratch_.columns.reserve(std::int64_t{dw} + 2);
    pf::DWORD* rows = scratch_.rows.reserve(std::int64_t{dh} + 2);
    // A second row buffer, so that each source row is interpolated
    // across once while consecutive destination rows read it.
    pf::DWORD* second = scratch_.secondRow.reserve(dw);
    const surface::RowKernels& kernels = surface::rowKernels();
    const std::size_t planSize = kernels.planSize(dw);
    pf::DWORD* plan = planSize == 0 ? nullptr : scratch_.plan.reserve(static_cast<std::int64_t>(planSize));
    if (columns == nullptr || rows == nullptr || second == nullptr || (planSize != 0 && plan == nullptr)) return;
    FCRect area = source;
    if (!area.intersect(FCRect(0, 0, getWidth(), getHeight()))) return;
    const int left = area.getLeft();
    const int top = area.getTop();
    const int sw = area.getWidth();
    const int sh = area.getHeight();
    if (sw >= kLongestSide || sh >= kLongestSide) return;
    fillPositions(columns, std::int64_t{dw} + 2, sw, dw);
    fillPositions(rows, std::int64_t{dh} + 2, sh, dh);
    const pf::DWORD lastColumn = static_cast<pf::DWORD>(sw - 1) << kFractionBits;
    const int paired = static_cast<int>(std::find_if(columns, columns + dw, [&](pf::DWORD p) { return p >= lastColumn; }) - columns);

    // Two source rows interpolated across, kept while they are read: the
    // buffer behind the column table, of the same capacity, and the second.
    struct Interpolated {
        pf::DWORD* pixels;
        int row;
    };
    kernels.makePlan(plan, columns, paired);
    Interpolated upper{columns + scratch_.columns.capacity(), -1};
    Interpolated lower{second, -1};
    auto fetch = [&](Interpolated& into, Interpolated& other, int row) {
        if (into.row == row) return;
        if (other.row == row) {
            std::swap(into, other);
            return;
        }
        kernels.interpolateRow(into.pixels, pixelAddress(left, top + row), columns, plan, paired, dw);
        into.row = row;
    };

    pf::GdiFlush();
    for (int y = 0; y < dh; ++y) {
        const int yi = static_cast<int>(rows[y] >> kFractionBits);
        const pf::DWORD fy = rows[y] & 0xFF;
        pf::DWORD* out = destination.pixelAddress(0, y);
        fetch(upper, lower, yi);
        if (fy == 0) {
            std::memcpy(out, upper.pixels, static_cast<std::size_t>(dw) * sizeof(pf::DWORD));
            continue;
        }
        fetch(lower, upper, yi + 1);
        kernels.mixRows(out, upper.pixels, lower.pixels, fy, dw);
    }
}
