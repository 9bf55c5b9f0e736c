#include "viewport/SurfaceBlur.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/PixelRows.h"

namespace {

// Half of the base's margin for a box of the size.
int halfMargin(int size) { return std::max(size, 9) / 2; }

// The base of a picture of w × h pixels for margin m: the picture copied to
// (m, m) of the work rows and its edges repeated outwards.
template <class Pixel>
void extendEdges(surface::Rows<Pixel> work, surface::Rows<const Pixel> source, int w, int h, int m) {
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Pixel);
    for (int y = 0; y < m; ++y) {
        std::memcpy(work[y] + m, source[0], rowBytes);
        std::memcpy(work[m + h + y] + m, source[h - 1], rowBytes);
    }
    for (int y = 0; y < h; ++y) std::memcpy(work[m + y] + m, source[y], rowBytes);
    for (int y = 0; y < h + 2 * m; ++y) {
        Pixel* row = work[y];
        std::fill_n(row, m, row[m]);
        std::fill_n(row + m + w, m, row[m + w - 1]);
    }
}

// The box blur of a w × h picture from its base with margin m, for pixels
// of `channels` bytes of which the first `summed` are blurred.
template <int channels, int summed>
void blurFromBase(surface::Rows<pf::BYTE> out, surface::Rows<const pf::BYTE> base, int w, int h, int m, int size) {
    const int k = size / 2;
    const int first = m - k;  // the base row and column of the box's first picture row and column
    const int baseWidth = w + 2 * m;
    const int area = size * size;
    // sum / area as a multiply and shift: with the reciprocal rounded up,
    // exact for every sum below 2^32 / area, so for every sum of bytes
    // (at most 255 × area) while the area is at most 4096.
    const bool byReciprocal = area <= 4096;
    const std::uint64_t reciprocal = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(area) + 1;
    std::vector<int> columns(static_cast<std::size_t>(baseWidth) * summed, 0);
    for (int r = 0; r < size; ++r) {
        const pf::BYTE* row = base[first + r];
        for (int x = 0; x < baseWidth; ++x) {
            for (int c = 0; c < summed; ++c) columns[x * summed + c] += row[x * channels + c];
        }
    }
    int sums[summed] = {};
    for (int y = 0; y < h; ++y) {
        if (y > 0) {
            const pf::BYTE* entering = base[first + y - 1 + size];
            const pf::BYTE* leaving = base[first + y - 1];
            for (int x = 0; x < baseWidth; ++x) {
                for (int c = 0; c < summed; ++c) {
                    columns[x * summed + c] += entering[x * channels + c] - leaving[x * channels + c];
                }
            }
        }
        for (int c = 0; c < summed; ++c) {
            sums[c] = 0;
            for (int x = first; x < first + size; ++x) sums[c] += columns[x * summed + c];
        }
        pf::BYTE* target = out[y];
        for (int x = 0; x < w; ++x) {
            if (x > 0) {
                for (int c = 0; c < summed; ++c) {
                    sums[c] += columns[(first + x - 1 + size) * summed + c] - columns[(first + x - 1) * summed + c];
                }
            }
            for (int c = 0; c < summed; ++c) {
                const auto sum = static_cast<std::uint64_t>(sums[c]);
                target[x * channels + c] =
                    static_cast<pf::BYTE>(byReciprocal ? (sum * reciprocal) >> 32 : sum / static_cast<unsigned>(area));
            }
        }
    }
}

surface::Rows<pf::BYTE> byteRows(const FCVSurface24& s, int x, int y) {
    const FCVSurface24::PixelRows rows = s.rowsAt(x, y);
    return {reinterpret_cast<pf::BYTE*>(rows.top), rows.step * 4};
}

bool hasSize(const FCVSurface24& s, int w, int h) { return s.hasBitmap() && s.getWidth() == w && s.getHeight() == h; }
bool hasSize(const FCVSurface& s, int w, int h) { return s.hasBitmap() && s.getWidth() == w && s.getHeight() == h; }

// Steps 2 and 3 of both blurs: the size-1 restore or capture, and the
// capture of the base; false when there is nothing more to do.
template <class Surface, class Copy, class Restore>
bool prepareBlur(Surface& surface, Surface& work, int size, bool refresh, Copy copyWithEdges, Restore restore) {
    const int w = surface.getWidth();
    const int h = surface.getHeight();
    if (!surface.hasBitmap() || w < 1 || h < 1) return false;
    if (size <= 1) {
        if (!refresh && hasSize(work, w + 8, h + 8)) {
            restore();
        } else {
            copyWithEdges(work, surface, 9);
        }
        return false;
    }
    const int e = blurMargin(size);
    if (refresh || !hasSize(work, w + e, h + e)) copyWithEdges(work, surface, size);
    return true;
}

}  // namespace

int blurMargin(int size) { return size < 9 ? 8 : size & ~1; }

void paddedSize(const FCVSurface24& surface, int size, int& width, int& height) {
    width = surface.getWidth() + blurMargin(size);
    height = surface.getHeight() + blurMargin(size);
}

void paddedSize(const FCVSurface& surface, int size, int& width, int& height) {
    width = surface.getWidth() + blurMargin(size);
    height = surface.getHeight() + blurMargin(size);
}

void fitSurface24(FCVSurface24& surface, int width, int height) {
    if (!hasSize(surface, width, height)) surface.create(width, height);
}

void fitSurface8(FCVSurface& surface, int width, int height) {
    if (!hasSize(surface, width, height)) surface.create(width, height, -1);
}

void copyWithEdges24(FCVSurface24& work, const FCVSurface24& source, int size) {
    const int w = source.getWidth();
    const int h = source.getHeight();
    if (!source.hasBitmap() || w < 1 || h < 1) return;
    const int m = halfMargin(size);
    fitSurface24(work, w + 2 * m, h + 2 * m);
    extendEdges<pf::DWORD>(work.rowsAt(0, 0), source.rowsAt(0, 0), w, h, m);
}

void copyWithEdges8(FCVSurface& work, const FCVSurface& source, int size) {
    const int w = source.getWidth();
    const int h = source.getHeight();
    if (!source.hasBitmap() || w < 1 || h < 1) return;
    const int m = halfMargin(size);
    fitSurface8(work, w + 2 * m, h + 2 * m);
    extendEdges<pf::BYTE>(work.rowsAt(0, 0), source.rowsAt(0, 0), w, h, m);
}

void boxBlur24(FCVSurface24& surface, FCVSurface24& work, int size, bool refresh) {
    const int w = surface.getWidth();
    const int h = surface.getHeight();
    const auto restore = [&] { surface::copyMirrored<pf::DWORD>(surface.rowsAt(0, 0), work.rowsAt(4, 4), w, h, false); };
    if (!prepareBlur(surface, work, size, refresh, copyWithEdges24, restore)) return;
    blurFromBase<4, 3>(byteRows(surface, 0, 0), byteRows(work, 0, 0), w, h, halfMargin(size), size);
}

void boxBlur8(FCVSurface& surface, FCVSurface& work, int size, bool refresh) {
    const int w = surface.getWidth();
    const int h = surface.getHeight();
    const auto restore = [&] { surface::copyMirrored<pf::BYTE>(surface.rowsAt(0, 0), work.rowsAt(4, 4), w, h, false); };
    if (!prepareBlur(surface, work, size, refresh, copyWithEdges8, restore)) return;
    blurFromBase<1, 1>(surface.rowsAt(0, 0), work.rowsAt(0, 0), w, h, halfMargin(size), size);
}

void blurSurface(int size, FCVSurface24* surface24, FCVSurface* surface8) {
    if (size < 1) return;
    if (surface24 != nullptr) {
        FCVSurface24 work(false);
        boxBlur24(*surface24, work, size, true);
    }
    if (surface8 != nullptr) {
        FCVSurface work(FCVSurface::NoBitmap{});
        boxBlur8(*surface8, work, size, true);
    }
}
