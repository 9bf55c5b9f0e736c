// Block copies and stretches between pictures of any supported depth.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/gdi/detail/GdiColor.h"

namespace platform {

using namespace gdi;

namespace {

// The sampling rule of every stretch, in every stretch mode: destination
// pixel i of a run of n takes source pixel floor((2i + 1) * m / (2n)) of a
// run of m, the source pixel under the destination pixel's centre. At equal
// sizes this is pixel i, so plain copies follow the same rule.
std::int64_t sampleOffset(std::int64_t i, std::int64_t destLength, std::int64_t sourceLength) {
    const __int128 numerator = static_cast<__int128>(2 * i + 1) * sourceLength;
    return static_cast<std::int64_t>(numerator / (2 * static_cast<__int128>(destLength)));
}

// The part of one axis that is drawn: destination positions first ..
// first + source.size() - 1 take the source positions listed.
struct AxisPlan {
    std::int64_t first = 0;
    std::vector<int> source;
};

// Plans one axis of a copy of sourceLength pixels at sourcePos onto
// destLength pixels at destPos, keeping destination positions within
// [destLow, destHigh) and source positions within [sourceLow, sourceHigh).
// False when nothing is left.
bool planAxis(std::int64_t destPos, std::int64_t destLength, std::int64_t sourcePos,
              std::int64_t sourceLength, std::int64_t destLow, std::int64_t destHigh,
              std::int64_t sourceLow, std::int64_t sourceHigh, AxisPlan& plan) {
    std::int64_t begin = std::max<std::int64_t>(0, destLow - destPos);
    std::int64_t end = std::min(destLength, destHigh - destPos);
    auto sourceAt = [&](std::int64_t i) {
        return sourcePos + sampleOffset(i, destLength, sourceLength);
    };
    // Source positions never decrease along the axis, so the pixels with a
    // source outside the picture lie at the two ends.
    while (begin < end && sourceAt(begin) < sourceLow) ++begin;
    while (begin < end && sourceAt(end - 1) >= sourceHigh) --end;
    if (begin >= end) return false;
    plan.first = destPos + begin;
    plan.source.resize(static_cast<std::size_t>(end - begin));
    for (std::int64_t i = begin; i < end; ++i) {
        plan.source[static_cast<std::size_t>(i - begin)] = static_cast<int>(sourceAt(i));
    }
    return true;
}

struct Masks {
    DWORD mask[3];
    int shift[3];
    int bits[3];
};

Masks describeMasks(const DWORD (&masks)[3]) {
    Masks m{};
    for (int c = 0; c < 3; ++c) {
        m.mask[c] = masks[c];
        m.shift[c] = masks[c] == 0 ? 0 : __builtin_ctz(masks[c]);
        m.bits[c] = __builtin_popcount(masks[c]);
    }
    return m;
}

// One mask component scaled to 0..255.
DWORD maskComponent(const Masks& m, int c, DWORD pixel) {
    if (m.mask[c] == 0) return 0;
    const DWORD v = (pixel & m.mask[c]) >> m.shift[c];
    if (m.bits[c] >= 8) return v >> (m.bits[c] - 8);
    const DWORD max = (1u << m.bits[c]) - 1;
    return (v * 255 + max / 2) / max;
}

// Source pixels of one row at the planned columns: colour-table indices for
// pictures of 8 bits or fewer, 0x00RRGGBB colours (a plain 32-bit pixel
// whole) for the others.
void fetchIndices(const PixelImage& src, const BYTE* row, const std::vector<int>& cols, BYTE* out) {
    const std::size_t n = cols.size();
    switch (src.bitCount) {
    case 8:
        for (std::size_t j = 0; j < n; ++j) out[j] = row[cols[j]];
        break;
    case 4:
        for (std::size_t j = 0; j < n; ++j) {
            const int x = cols[j];
            out[j] = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        }
        break;
    default:  // 1
        for (std::size_t j = 0; j < n; ++j) {
            const int x = cols[j];
            out[j] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        break;
    }
}

void fetchColors(const PixelImage& src, const Masks& masks, const BYTE* row,
                 const std::vector<int>& cols, DWORD* out) {
    const std::size_t n = cols.size();
    const bool plain32 = src.bitCount == 32 && src.masks[0] == 0;
    if (plain32) {
        for (std::size_t j = 0; j < n; ++j) out[j] = load32(row + 4 * static_cast<std::size_t>(cols[j]));
    } else if (src.bitCount == 24) {
        for (std::size_t j = 0; j < n; ++j) {
            const BYTE* p = row + 3 * static_cast<std::size_t>(cols[j]);
            out[j] = p[0] | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
        }
    } else {
        const int bytes = src.bitCount / 8;
        for (std::size_t j = 0; j < n; ++j) {
            const BYTE* p = row + bytes * static_cast<std::size_t>(cols[j]);
            const DWORD pixel = bytes == 2 ? static_cast<DWORD>(p[0] | (p[1] << 8)) : load32(p);
            out[j] = (maskComponent(masks, 0, pixel) << 16) | (maskComponent(masks, 1, pixel) << 8) |
                     maskComponent(masks, 2, pixel);
        }
    }
}

// What an 8-bit source index becomes in the destination: a 32-bit pixel, or
// an index of the destination's table. An index keeps its number where both
// tables hold the same colour there, so copies between pictures with one
// table (or one colour at an index) never move indices.
struct IndexTranslation {
    std::array<DWORD, 256> pixel{};
    std::array<BYTE, 256> index{};
    bool identity = true;
};

IndexTranslation translateIndices(const PixelImage& src, const PixelImage& dst) {
    IndexTranslation t;
    const RGBQUAD black{0, 0, 0, 0};
    ColorMatcher matcher(dst.colors, dst.colorCount);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& colour = i < src.colorCount ? src.colors[i] : black;
        t.pixel[i] = pixelOf(colour);
        if (dst.bitCount != 8) continue;
        const bool same = i < dst.colorCount && pixelOf(dst.colors[i]) == t.pixel[i];
        t.index[i] = same ? static_cast<BYTE>(i) : matcher.nearest(t.pixel[i]);
        t.identity = t.identity && t.index[i] == i;
    }
    return t;
}

// A private copy of the source rows the plan reads, for copies within one
// picture; the plan's rows are renumbered into the copy.
PixelImage copyRows(const PixelImage& src, AxisPlan& rows, std::vector<BYTE>& storage) {
    const int low = rows.source.front();
    const int high = rows.source.back();
    const std::size_t rowBytes = (static_cast<std::size_t>(src.width) * src.bitCount + 7) / 8;
    storage.resize(rowBytes * static_cast<std::size_t>(high - low + 1));
    for (int y = low; y <= high; ++y) {
        std::memcpy(storage.data() + rowBytes * static_cast<std::size_t>(y - low), src.top + y * src.pitch,
                    rowBytes);
    }
    for (int& y : rows.source) y -= low;
    PixelImage copy = src;
    copy.top = storage.data();
    copy.pitch = static_cast<std::ptrdiff_t>(rowBytes);
    copy.height = high - low + 1;
    return copy;
}

void copyPlanned(const PixelImage& src, const PixelImage& dst, const AxisPlan& cols,
                 const AxisPlan& rows, bool unscaledX) {
    const std::size_t n = cols.source.size();
    const std::size_t pixelBytes = static_cast<std::size_t>(dst.bitCount / 8);
    const std::size_t spanBytes = n * pixelBytes;
    const bool indexed = src.bitCount <= 8;
    const bool wholeRows = unscaledX && ((indexed && src.bitCount == 8 && dst.bitCount == 8) ||
                                         (src.bitCount == 32 && src.masks[0] == 0 && dst.bitCount == 32));

    IndexTranslation translation;
    if (indexed) translation = translateIndices(src, dst);
    const bool rawCopy = wholeRows && (!indexed || translation.identity);
    ColorMatcher matcher(dst.colors, dst.colorCount);
    const Masks masks = describeMasks(src.masks);
    std::vector<BYTE> indices(indexed ? n : 0);
    std::vector<DWORD> colors(indexed ? 0 : n);

    const BYTE* previous = nullptr;
    for (std::size_t k = 0; k < rows.source.size(); ++k) {
        const BYTE* in = src.top + rows.source[k] * src.pitch;
        BYTE* out = dst.top + (rows.first + static_cast<std::int64_t>(k)) * dst.pitch +
                    cols.first * static_cast<std::int64_t>(pixelBytes);
        if (previous != nullptr && rows.source[k] == rows.source[k - 1]) {
            // Rows repeated by an enlargement are converted once.
            std::memcpy(out, previous, spanBytes);
        } else if (rawCopy) {
            std::memmove(out, in + cols.source.front() * pixelBytes, spanBytes);
        } else if (indexed) {
            fetchIndices(src, in, cols.source, indices.data());
            if (dst.bitCount == 32) {
                for (std::size_t j = 0; j < n; ++j) store32(out + 4 * j, translation.pixel[indices[j]]);
            } else {
                for (std::size_t j = 0; j < n; ++j) out[j] = translation.index[indices[j]];
            }
        } else {
            fetchColors(src, masks, in, cols.source, colors.data());
            if (dst.bitCount == 32) {
                for (std::size_t j = 0; j < n; ++j) store32(out + 4 * j, colors[j]);
            } else {
                for (std::size_t j = 0; j < n; ++j) out[j] = matcher.nearest(colors[j]);
            }
        }
        previous = out;
    }
}

// Copies the source area (image coordinates, limited to sourceLimit) onto
// the destination area (image coordinates, limited to the target's clip).
void copyArea(const DrawTarget& dest, std::int64_t x, std::int64_t y, std::int64_t width,
              std::int64_t height, PixelImage src, const RECT& sourceLimit, std::int64_t sourceX,
              std::int64_t sourceY, std::int64_t sourceWidth, std::int64_t sourceHeight) {
    AxisPlan cols;
    AxisPlan rows;
    if (!planAxis(x, width, sourceX, sourceWidth, dest.clip.left, dest.clip.right, sourceLimit.left,
                  sourceLimit.right, cols) ||
        !planAxis(y, height, sourceY, sourceHeight, dest.clip.top, dest.clip.bottom, sourceLimit.top,
                  sourceLimit.bottom, rows)) {
        return;
    }
    std::vector<BYTE> storage;
    if (src.sharesMemoryWith(dest.image)) src = copyRows(src, rows, storage);
    copyPlanned(src, dest.image, cols, rows, width == sourceWidth);
}

bool extentsAccepted(int width, int height, int sourceWidth, int sourceHeight) {
    return width >= 0 && height >= 0 && sourceWidth >= 0 && sourceHeight >= 0;
}

bool isEmpty(int width, int height, int sourceWidth, int sourceHeight) {
    return width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0;
}

// The picture a packed DIB describes, or false when it is not one that can
// be drawn.
bool describeDib(const BITMAPINFO* info, const void* bits, PixelImage& image) {
    if (info == nullptr || bits == nullptr) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bitCount = h.biBitCount;
    const bool bitfields = h.biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT_MIN || (h.biCompression != BI_RGB && !bitfields)) {
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return false;
    }
    const std::size_t stride = dibStride(h.biWidth, bitCount);
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto* base = static_cast<BYTE*>(const_cast<void*>(bits));
    image.width = h.biWidth;
    image.height = height;
    image.bitCount = bitCount;
    if (h.biHeight < 0) {
        image.top = base;
        image.pitch = static_cast<std::ptrdiff_t>(stride);
    } else {
        image.top = base + stride * static_cast<std::size_t>(height - 1);
        image.pitch = -static_cast<std::ptrdiff_t>(stride);
    }
    const auto* block = reinterpret_cast<const BYTE*>(info);
    if (bitCount <= 8) {
        const DWORD full = 1u << bitCount;
        image.colorCount = static_cast<int>(h.biClrUsed == 0 ? full : std::min(h.biClrUsed, full));
        image.colors = reinterpret_cast<const RGBQUAD*>(block + h.biSize);
    } else if (bitfields) {
        // The masks follow a 40-byte header and lie inside the longer ones,
        // at the same offset.
        std::memcpy(image.masks, block + sizeof(BITMAPINFOHEADER), sizeof image.masks);
        if (bitCount == 32 && image.masks[0] == 0x00FF0000 && image.masks[1] == 0x0000FF00 &&
            image.masks[2] == 0x000000FF) {
            image.masks[0] = image.masks[1] = image.masks[2] = 0;
        }
    } else if (bitCount == 16) {
        image.masks[0] = 0x7C00;
        image.masks[1] = 0x03E0;
        image.masks[2] = 0x001F;
    }
    return true;
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* d = liveContext(dest);
    DeviceContext* s = liveContext(source);
    if (d == nullptr || s == nullptr || rop != SRCCOPY ||
        !extentsAccepted(width, height, sourceWidth, sourceHeight)) {
        return 0;
    }
    if (isEmpty(width, height, sourceWidth, sourceHeight)) return 1;
    forEachCopyTarget(*d, *s, [&](const DrawTarget& to, const DrawTarget& from) {
        copyArea(to, std::int64_t{x} + to.origin.x, std::int64_t{y} + to.origin.y, width, height,
                 from.image, from.clip, std::int64_t{sourceX} + from.origin.x,
                 std::int64_t{sourceY} + from.origin.y, sourceWidth, sourceHeight);
    });
    return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

int StretchDIBits(HDC dest, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
    DeviceContext* d = liveContext(dest);
    PixelImage image;
    if (d == nullptr || rop != SRCCOPY || usage != DIB_RGB_COLORS || !describeDib(info, bits, image) ||
        !extentsAccepted(width, height, sourceWidth, sourceHeight) ||
        isEmpty(width, height, sourceWidth, sourceHeight)) {
        return 0;
    }
    // A bottom-up DIB measures the source rectangle from its bottom row.
    std::int64_t top = sourceY;
    if (info->bmiHeader.biHeight > 0) top = std::int64_t{image.height} - sourceY - sourceHeight;
    const RECT whole{0, 0, image.width, image.height};
    forEachTarget(*d, [&](const DrawTarget& to) {
        copyArea(to, std::int64_t{x} + to.origin.x, std::int64_t{y} + to.origin.y, width, height, image,
                 whole, sourceX, top, sourceWidth, sourceHeight);
    });
    return sourceHeight;
}

}  // namespace platform
