// FCVSurface24: the separable Lanczos resampler, the choice between it and
// the bilinear stretch, and the resampling of the alpha plane.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include <emmintrin.h>

#include "foundation/FCSystemInformation.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LanczosWeights.h"
#include "surface/UxLayerSurface.h"

namespace {

using surface::AxisWeights;
using surface::WeightRecord;
using surface::weightedByte;

// Scales pictures and their alpha planes. resample builds one set of weights per axis and applies
// them with resampleRow across and resampleDown vertically, skipping a pass when its axis is
// unchanged; sizes over kResampleLimit go to stretchFast. Alpha planes take a detour through the
// same scaler: greyCopy turns the bytes into 32-bit pixels, and blueInto writes the scaled result
// back as bytes. The remaining methods pick the target and what is scaled. Rectangle sizes are
// taken in 64 bits so that right minus left cannot overflow.
std::int64_t widthOf(const FCRect& r) { return std::int64_t{r.getRight()} - r.getLeft(); }
std::int64_t heightOf(const FCRect& r) { return std::int64_t{r.getBottom()} - r.getTop(); }

// The horizontal pass over one row: destination samples i0 .. i1 − 1, each
// byte the weighted sum of its taps in 32 bits, written from out on. Two
// taps at a time: their bytes interleaved in 16-bit lanes meet the pair of
// weights in one multiply-add (every weight fits 16 bits).
void resampleRow(pf::DWORD* out, const pf::DWORD* row, const AxisWeights& columns, int i0, int i1) {
    const __m128i zero = _mm_setzero_si128();
    // out receives sample i0 first and so is not offset by i0, whereas the weight records are
    // indexed by i from the rectangle's left edge.
    for (int i = i0; i < i1; ++i) {
        const WeightRecord& record = columns.records[static_cast<std::size_t>(i)];
        const pf::DWORD* p = row + record.first;
        const std::int32_t* w = columns.weights.data() + record.offset;
        __m128i sums = zero;
        int t = 0;
        // Two taps are loaded as 8 bytes. An odd last tap is handled after the loop, so no pixel
        // beyond the record's taps is read.
        for (; t + 2 <= record.count; t += 2) {
            const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + t)), zero);
            // Puts the same channel of both pixels side by side (B0 B1 G0 G1 R0 R1 A0 A1), so the
            // multiply-add yields one 32-bit sum per channel.
            const __m128i interleaved = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
            // The first tap's weight goes in the low half to match that order. It is masked
            // because a negative weight is sign-extended: -5 is 0xFFFFFFFB and would overwrite the
            // other weight in the upper half. The multiply-add reads both halves as signed again.
            const __m128i weights = _mm_set1_epi32(static_cast<int>((static_cast<pf::DWORD>(w[t + 1]) << 16) |
                                                                    (static_cast<pf::DWORD>(w[t]) & 0xFFFF)));
            sums = _mm_add_epi32(sums, _mm_madd_epi16(interleaved, weights));
        }
        if (t < record.count) {
            // The lone pixel's bytes are widened to 32 bits, so the partner lanes are 0 and add
            // nothing.
            const __m128i single = _mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p[t])), zero), zero);
            sums = _mm_add_epi32(sums, _mm_madd_epi16(single, _mm_set1_epi32(w[t] & 0xFFFF)));
        }
        // clamp((sum + 8192) >> 14, 0, 255) through two saturating packs.
        const __m128i bytes = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(surface::kWeightOne >> 1)),
                                             surface::kWeightBits);
        // Negative weights can push a sum out of byte range, and the packs saturate it. Weights
        // 4096 and 12288 on bytes 100 and 200 give 2867200, which rounds to 175; a sum of -50000
        // shifts to -4 + 1 = -3 and becomes 0.
        const __m128i words = _mm_packs_epi32(bytes, bytes);
        *out++ = static_cast<pf::DWORD>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
}

// The vertical pass for one destination row of count pixels: the source
// rows of the record's taps lie step pixels apart from the first one on.
// Sixteen bytes at a time, two taps at a time as in resampleRow.
void resampleDown(pf::DWORD* out, const AxisWeights& rows, std::size_t j, const pf::DWORD* first, std::ptrdiff_t step,
                  int count) {
    // j selects the record alone; the caller has already pointed first at the row of the record's
    // first tap and at the leftmost wanted column.
    const WeightRecord& record = rows.records[j];
    const std::int32_t* w = rows.weights.data() + record.offset;
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(surface::kWeightOne >> 1);
    // Loads four neighbouring pixels of tap t. The unaligned load is needed because the start
    // column can be any pixel, not just every fourth.
    auto load = [&](int t, int x) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + t * step + x)); };
    auto toBytes = [&](__m128i a, __m128i b) {
        return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(a, half), surface::kWeightBits),
                               _mm_srai_epi32(_mm_add_epi32(b, half), surface::kWeightBits));
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        // Each sum register gathers the four channels of one pixel: s0 for pixel x up to s3 for
        // pixel x + 3.
        __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        int t = 0;
        for (; t + 2 <= record.count; t += 2) {
            const __m128i weights = _mm_set1_epi32(static_cast<int>((static_cast<pf::DWORD>(w[t + 1]) << 16) |
                                                                    (static_cast<pf::DWORD>(w[t]) & 0xFFFF)));
            const __m128i a = load(t, x);
            const __m128i b = load(t + 1, x);
            const __m128i aLow = _mm_unpacklo_epi8(a, zero), bLow = _mm_unpacklo_epi8(b, zero);
            const __m128i aHigh = _mm_unpackhi_epi8(a, zero), bHigh = _mm_unpackhi_epi8(b, zero);
            // Interleaving the bytes of two rows pairs each channel with the one directly below or
            // above it, so one multiply-add weighs both rows.
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(aLow, bLow), weights));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(aLow, bLow), weights));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, bHigh), weights));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, bHigh), weights));
        }
        // With an odd number of taps, the last row is paired with zeros, so the row after it is
        // not read.
        if (t < record.count) {
            const __m128i weights = _mm_set1_epi32(w[t] & 0xFFFF);
            const __m128i a = load(t, x);
            const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(aLow, zero), weights));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(aLow, zero), weights));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, zero), weights));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, zero), weights));
        }
        // Packing s0 and s1 before s2 and s3 keeps the pixels in their order from left to right.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(toBytes(s0, s1), toBytes(s2, s3)));
    }
    // The last one to three pixels are done singly, since a 16-byte load and store would run past
    // the count columns.
    for (; x < count; ++x) {
        std::int32_t sums[4] = {0, 0, 0, 0};
        for (int t = 0; t < record.count; ++t) {
            const pf::DWORD v = first[t * step + x];
            // Weighs one channel per turn, c = 0 being the low byte; the sums are signed because
            // weights may be negative.
            for (int c = 0; c < 4; ++c) sums[c] += w[t] * static_cast<std::int32_t>((v >> (8 * c)) & 0xFF);
        }
        out[x] = pf::DWORD(weightedByte(sums[0])) | pf::DWORD(weightedByte(sums[1])) << 8 |
                 pf::DWORD(weightedByte(sums[2])) << 16 | pf::DWORD(weightedByte(sums[3])) << 24;
    }
}

// The alpha bytes of the plane's area as grey pixels (through the plane's
// colour table) in a new 32-bit surface of the area's size.
std::unique_ptr<FCVSurface24> greyCopy(const FCVSurface& plane, const FCRect& area) {
    auto grey = std::make_unique<FCVSurface24>(area.getWidth(), area.getHeight());
    plane.blt(*grey, 0, 0, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight());
    return grey;
}

// The blue bytes of the picture into the plane with its top-left pixel at
// (x, y), cut to the plane.
void blueInto(const FCVSurface24& picture, FCVSurface& plane, int x, int y) {
    surface::BlitBlock block{x, y, 0, 0, picture.getWidth(), picture.getHeight()};
    // The block's source corner follows the cut: a picture placed at a negative x or y loses its
    // left or top part.
    if (!surface::clipBlock(block, plane.getWidth(), plane.getHeight(), picture.getWidth(), picture.getHeight())) {
        return;
    }
    pf::GdiFlush();
    for (int j = 0; j < block.h; ++j) {
        const pf::DWORD* from = picture.pixelAddress(block.sx, block.sy + j);
        pf::BYTE* to = plane.pixelAddress(block.dx, block.dy + j);
        // The channels of a grey pixel are equal, so its blue byte stands for the whole value.
        for (int i = 0; i < block.w; ++i) to[i] = static_cast<pf::BYTE>(from[i]);
    }
}

// Whether a rectangle of positive size meets the picture of the size.
bool meets(const FCRect& r, int width, int height) {
    // intersect changes the rectangle it is called on, so a copy is used and the caller's scale is
    // preserved.
    FCRect area = r;
    return area.intersect(FCRect(0, 0, width, height));
}

}  // namespace

// Equal sizes are drawn by blt and oversized ones by stretchFast. Otherwise each axis gets weights
// for the full rectangles, and just the destination samples that lie inside the destination are
// computed, so clipping does not alter the scale. The horizontal pass runs first and the vertical
// pass works on its output.
void FCVSurface24::resample(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    const int width = getWidth();
    const int height = getHeight();
    const int destinationWidth = destination.getWidth();
    const int destinationHeight = destination.getHeight();
    // The intersections only decide whether anything is drawn; the scale is
    // that of the rectangles as given.
    if (!meets(sourceRect, width, height) || !meets(destinationRect, destinationWidth, destinationHeight)) return;
    const FCRect& s = sourceRect;
    const FCRect& d = destinationRect;
    const std::int64_t sw = widthOf(s);
    const std::int64_t sh = heightOf(s);
    const std::int64_t dw = widthOf(d);
    const std::int64_t dh = heightOf(d);
    // Nothing needs filtering at equal size. blt does its own clipping and mixes through an
    // enabled alpha plane.
    if (sw == dw && sh == dh) {
        blt(destination, d.getLeft(), d.getTop(), s.getLeft(), s.getTop(), static_cast<int>(sw),
            static_cast<int>(sh));
        return;
    }
    if (std::max({sw, sh, dw, dh}) > kResampleLimit) {
        // stretchFast takes no target rectangle, so it can draw directly just when the rectangle
        // is the whole destination. Otherwise it fills a temporary of the rectangle's size, and
        // blt places and clips that.
        if (d == FCRect(0, 0, destinationWidth, destinationHeight)) {
            stretchFast(destination, s);
            return;
        }
        FCVSurface24 scaled(static_cast<int>(dw), static_cast<int>(dh));
        stretchFast(scaled, s);
        scaled.blt(destination, d.getLeft(), d.getTop(), 0, 0, static_cast<int>(dw), static_cast<int>(dh));
        return;
    }

    // Columns count from the rectangle's left; rows count in memory order,
    // from the rectangle's bottom row up, in both pictures. Reads stay in
    // this picture.
    const surface::AxisPlacement columnPlace{s.getLeft(), 0, width - 1};
    // For a height of 100 and a bottom of 80, the rectangle's lowest row is memory row 20.
    const surface::AxisPlacement rowPlace{std::int64_t{height} - s.getBottom(), 0, height - 1};
    // An axis of unchanged size still gets records, because both the single passes and the
    // combined one look up their source positions there.
    const AxisWeights columns = sw != dw ? surface::lanczosWeights(static_cast<int>(sw), static_cast<int>(dw), columnPlace)
                                         : surface::identityWeights(static_cast<int>(sw), columnPlace);
    const AxisWeights rows = sh != dh ? surface::lanczosWeights(static_cast<int>(sh), static_cast<int>(dh), rowPlace)
                                      : surface::identityWeights(static_cast<int>(sh), rowPlace);
    // The destination samples that lie inside the destination: columns i0 ..
    // i1 − 1 and rows (from the bottom) j0 .. j1 − 1.
    const int i0 = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{d.getLeft()}));
    // With d's left at -10, dw = 50 and a destination 30 wide, i0 is 10 and i1 is min(50, 40) =
    // 40, which leaves 30 columns.
    const int i1 = static_cast<int>(std::min<std::int64_t>(dw, std::int64_t{destinationWidth} - d.getLeft()));
    // Rows are counted from the bottom, so an overhang below the destination cuts the start: a
    // bottom of 120 on a height of 100 gives j0 = 20.
    const int j0 = static_cast<int>(std::max<std::int64_t>(0, std::int64_t{d.getBottom()} - destinationHeight));
    // Row j lies at bottom - 1 - j, so j = bottom - 1 is the destination's top row and later ones
    // fall above it.
    const int j1 = static_cast<int>(std::min<std::int64_t>(dh, d.getBottom()));
    const int count = i1 - i0;
    // Points at the first visible column, as resampleRow and resampleDown expect of out.
    auto destinationRow = [&](int j) { return destination.pixelAddress(d.getLeft() + i0, d.getBottom() - 1 - j); };
    auto sourceRow = [&](std::int64_t memoryRow) { return pixelAddress(0, height - 1 - static_cast<int>(memoryRow)); };

    pf::GdiFlush();
    // The source rectangle must also lie inside the picture vertically; one that overhangs goes on
    // to the combined passes below.
    if (sh == dh && s.getTop() >= 0 && s.getBottom() <= height) {
        // Rows map one to one: the horizontal pass alone.
        for (int j = j0; j < j1; ++j) {
            resampleRow(destinationRow(j), sourceRow(rows.records[static_cast<std::size_t>(j)].first), columns, i0, i1);
        }
        return;
    }
    if (sw == dw && s.getLeft() >= 0 && s.getRight() <= width) {
        // Columns map one to one: the vertical pass alone, on the source,
        // whose memory rows lie a width apart.
        for (int j = j0; j < j1; ++j) {
            const std::int64_t firstRow = rows.records[static_cast<std::size_t>(j)].first;
            // Columns correspond one to one, so the first visible one, i0, is source column left +
            // i0. The step is given in pixels, not bytes.
            resampleDown(destinationRow(j), rows, static_cast<std::size_t>(j), sourceRow(firstRow) + s.getLeft() + i0,
                         width, count);
        }
        return;
    }
    // Both passes: the horizontal pass over the source rows that the
    // visible destination rows read, into a temporary, then the vertical
    // pass from it.
    std::int64_t firstRow = height;
    // The bounds start at opposite extremes so that the first record sets both. The meets checks
    // above guarantee at least one visible row, so the range is not empty.
    std::int64_t lastRow = -1;
    for (int j = j0; j < j1; ++j) {
        const WeightRecord& record = rows.records[static_cast<std::size_t>(j)];
        firstRow = std::min(firstRow, record.first);
        lastRow = std::max(lastRow, record.first + record.count - 1);
    }
    const std::size_t stride = static_cast<std::size_t>(count);
    // The temporary holds the visible columns alone: 30 columns over source rows 20 to 59 take 30
    // × 40 = 1200 pixels.
    const std::size_t size = stride * static_cast<std::size_t>(lastRow - firstRow + 1);
    std::unique_ptr<pf::DWORD[]> temporary(new (std::nothrow) pf::DWORD[size]);
    // When the memory cannot be had, the destination is left unchanged and no exception leaves
    // this allocation.
    if (temporary == nullptr) return;
    for (std::int64_t r = firstRow; r <= lastRow; ++r) {
        resampleRow(temporary.get() + static_cast<std::size_t>(r - firstRow) * stride, sourceRow(r), columns, i0, i1);
    }
    for (int j = j0; j < j1; ++j) {
        const std::int64_t first = rows.records[static_cast<std::size_t>(j)].first;
        // The temporary begins at firstRow, so that is subtracted from the record's row; its rows
        // ascend in memory order like the source's, hence the positive step.
        resampleDown(destinationRow(j), rows, static_cast<std::size_t>(j),
                     temporary.get() + static_cast<std::size_t>(first - firstRow) * stride,
                     static_cast<std::ptrdiff_t>(stride), count);
    }
}

void FCVSurface24::resampleInto(FCVSurface24& destination, const FCRect& source) {
    if (!destination.hasBitmap()) return;
    const int width = destination.getWidth();
    const int height = destination.getHeight();
    // The filter is used when the processor flag is set and the destination is within the limit.
    // The source size is not checked here because resample tests it itself.
    if ((cpuFeatures_ & kCpuMMX) != 0 && width <= kResampleLimit && height <= kResampleLimit) {
        resample(destination, FCRect(0, 0, width, height), source);
    } else {
        stretchFast(destination, source);
    }
}

// The two flags are independent: colours, the plane or both can be scaled. The plane part needs an
// enabled plane on both surfaces and does not create one.
void FCVSurface24::resampleTo(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect,
                              int flags) {
    if ((flags & kResampleColor) != 0) resample(destination, destinationRect, sourceRect);
    if ((flags & kResampleAlpha) != 0) resampleAlpha(destination, destinationRect, sourceRect);
}

void FCVSurface24::resampleAlpha(FCVSurface24& destination, const FCRect& destinationRect, const FCRect& sourceRect) {
    if (!isAlphaEnabled() || !destination.isAlphaEnabled()) return;
    if (sourceRect.isEmpty() || destinationRect.isEmpty()) return;
    // The grey picture holds just the source rectangle, so it is scaled below from its own full
    // area rather than from sourceRect.
    const std::unique_ptr<FCVSurface24> grey = greyCopy(*alpha_, sourceRect);
    FCVSurface24 scaled(destinationRect.getWidth(), destinationRect.getHeight());
    grey->resampleInto(scaled, FCRect(0, 0, grey->getWidth(), grey->getHeight()));
    blueInto(scaled, *destination.alpha_, destinationRect.getLeft(), destinationRect.getTop());
}

void FCVSurface24::resampleAlphaInto(FCVSurface24& destination, const FCRect& source) {
    if (!isAlphaEnabled() || !destination.isAlphaEnabled()) return;
    // The whole plane is copied here, so source keeps its coordinates and is applied during
    // scaling.
    const std::unique_ptr<FCVSurface24> grey = greyCopy(*alpha_, FCRect(0, 0, getWidth(), getHeight()));
    FCVSurface24 scaled(destination.getWidth(), destination.getHeight());
    grey->resampleInto(scaled, source);
    blueInto(scaled, *destination.alpha_, 0, 0);
}

void FCVSurface24::resampleBlended(FCVSurface24& destination, const FCRect& destinationRect,
                                  const FCRect& sourceRect) {
    // With no opacities to honour, the scaled colours simply replace the destination's.
    if (!isAlphaEnabled()) {
        resample(destination, destinationRect, sourceRect);
        return;
    }
    if (!hasBitmap() || !destination.hasBitmap()) return;
    if (!meets(sourceRect, getWidth(), getHeight()) ||
        !meets(destinationRect, destination.getWidth(), destination.getHeight())) {
        return;
    }
    const int w = destinationRect.getWidth();
    const int h = destinationRect.getHeight();
    // Equal sizes are settled here, before the temporary. In resampleInto they could end in blt,
    // which would mix the colours through the plane once into the temporary, and the last blt
    // would mix them again.
    if (sourceRect.getWidth() == w && sourceRect.getHeight() == h) {
        blt(destination, destinationRect.getLeft(), destinationRect.getTop(), sourceRect.getLeft(),
            sourceRect.getTop(), w, h);
        return;
    }
    FCVSurface24 scaled(w, h);
    // The temporary needs its own plane, because the final blt mixes through the plane of the
    // surface it draws from.
    scaled.createAlpha(0);
    alpha_->resampleTo(*scaled.alpha_, sourceRect, 0);
    // Colours and opacities are scaled separately to the same size, so they still match pixel for
    // pixel when the last step blends and clips them.
    resampleInto(scaled, sourceRect);
    scaled.blt(destination, destinationRect.getLeft(), destinationRect.getTop(), 0, 0, w, h);
}

void FCVSurface24::resampleTo8(FCVSurface& destination, const FCRect& destinationRect, const FCRect& sourceRect,
                               int flags) {
    if (destinationRect.isEmpty()) return;
    const int w = destinationRect.getWidth();
    const int h = destinationRect.getHeight();
    // The picture is scaled at the origin of a 32-bit temporary; the target position comes in with
    // copyTo8, which writes to the 8-bit surface.
    FCVSurface24 scaled(w, h);
    resampleTo(scaled, FCRect(0, 0, w, h), sourceRect, flags);
    scaled.copyTo8(destination, destinationRect.getLeft(), destinationRect.getTop(), 0, 0, w, h);
}

void FCVSurface24::resampleToLayer(UxLayerSurface& destination, const FCRect& destinationRect,
                                   const FCRect& sourceRect, int flags) {
    // The handle's kind decides which accessor is used. An 8-bit target goes through stretchDraw
    // with positions and sizes, a 32-bit one through resampleTo, and for another kind nothing is
    // drawn.
    if (destination.getKind() == UxLayerSurface::k8Bit) {
        stretchDraw(*destination.surface8(), destinationRect.getLeft(), destinationRect.getTop(),
                    destinationRect.getWidth(), destinationRect.getHeight(), sourceRect.getLeft(), sourceRect.getTop(),
                    sourceRect.getWidth(), sourceRect.getHeight(), flags);
    } else if (destination.getKind() == UxLayerSurface::k32Bit) {
        resampleTo(*destination.surface24(), destinationRect, sourceRect, flags);
    }
}
