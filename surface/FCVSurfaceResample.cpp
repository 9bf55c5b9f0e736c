// FCVSurface: scaling a rectangle to another surface's whole size by area
// weighting where a side shrinks and by interpolation where it grows.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/LanczosWeights.h"

namespace {

using surface::WeightRecord;

// ---- Area weighting ----

// A side of n samples shrunk to m < n on a common grid of lcm(n, m) units:
// destination sample j covers t = lcm / m units from j × t on, source sample
// k covers u = lcm / n units from k × u on, and each source sample weighs the
// units it shares with the destination sample, however many source samples
// one destination sample covers (a shrink of more than three times reads
// every covered sample at its own share). The weights of a sample add up to
// t.
struct AreaWeights {
    std::int64_t total = 0;
    std::vector<WeightRecord> records;
    std::vector<std::int64_t> weights;
};

AreaWeights areaWeights(std::int64_t n, std::int64_t m) {
    AreaWeights out;
    const std::int64_t units = n / std::gcd(n, m) * m;
    const std::int64_t t = units / m;
    const std::int64_t u = units / n;
    out.total = t;
    out.records.reserve(static_cast<std::size_t>(m));
    for (std::int64_t j = 0; j < m; ++j) {
        const std::int64_t v = j * t;
        const std::int64_t first = v / u;
        const std::int64_t last = (v + t - 1) / u;
        // The first source sample is cut at its left, the last at its right,
        // those between count whole; t > u, so there are at least two.
        const std::int64_t w0 = u - v % u;
        WeightRecord record;
        record.first = first;
        record.count = static_cast<int>(last - first + 1);
        record.offset = out.weights.size();
        out.weights.push_back(w0);
        for (std::int64_t k = first + 1; k < last; ++k) out.weights.push_back(u);
        out.weights.push_back(t - w0 - (last - first - 1) * u);
        out.records.push_back(record);
    }
    return out;
}

// The weighted mean of the record's samples, read step bytes apart from p
// on, truncated. The weights add up to t = n / gcd(n, m) < 2^31, so the sum
// stays below 2^39.
pf::BYTE areaValue(const pf::BYTE* p, std::ptrdiff_t step, const AreaWeights& a, const WeightRecord& record) {
    const std::int64_t* w = a.weights.data() + record.offset;
    std::int64_t sum = 0;
    for (int k = 0; k < record.count; ++k) sum += w[k] * p[k * step];
    return static_cast<pf::BYTE>(sum / a.total);
}

// Shrinks the columns of every row of the block (width: the records'
// source samples) into the destination rows.
void shrinkColumns(surface::Rows<pf::BYTE> to, surface::Rows<const pf::BYTE> from, int rows, const AreaWeights& a) {
    for (int y = 0; y < rows; ++y) {
        pf::BYTE* out = to[y];
        for (const WeightRecord& record : a.records) *out++ = areaValue(from[y] + record.first, 1, a, record);
    }
}

// Shrinks the rows of the block, columns wide, into the destination rows.
void shrinkRows(surface::Rows<pf::BYTE> to, surface::Rows<const pf::BYTE> from, int columns, const AreaWeights& a) {
    for (std::size_t i = 0; i < a.records.size(); ++i) {
        const WeightRecord& record = a.records[i];
        const pf::BYTE* top = from[static_cast<int>(record.first)];
        pf::BYTE* out = to[static_cast<int>(i)];
        for (int x = 0; x < columns; ++x) out[x] = areaValue(top + x, from.step, a, record);
    }
}

// ---- Interpolation ----

// Positions of destination samples 0 .. m of a side of n samples in 8.8
// fixed point: j × ((n − 2) × 256) / m, the one of sample m − 1 replaced by
// the one of m. The last destination sample thus sits on source sample n −
// 2, and no sample reads past n − 1: the last source sample only ever
// contributes as the right or lower neighbour. A side of one or two samples
// (where n − 2 would place samples before the first one or all on it) is
// replicated instead, each destination sample on the source sample under it.
std::vector<std::int64_t> interpolationPositions(std::int64_t n, std::int64_t m) {
    std::vector<std::int64_t> positions(static_cast<std::size_t>(m + 1));
    if (n <= 2) {
        for (std::int64_t j = 0; j <= m; ++j) positions[j] = std::min(j * n / m, n - 1) << 8;
        return positions;
    }
    for (std::int64_t j = 0; j <= m; ++j) {
        positions[j] = static_cast<std::int64_t>(static_cast<__int128>(j) * ((n - 2) * 256) / m);
    }
    positions[m - 1] = positions[m];
    return positions;
}

// Both axes in one pass: each destination pixel mixes the four source
// pixels around its position, down the columns first, in 8.8 fixed point;
// a neighbour past the last source sample is the last one (its weight is 0).
void interpolate(surface::Rows<pf::BYTE> to, int dw, int dh, surface::Rows<const pf::BYTE> from, int sw, int sh) {
    const std::vector<std::int64_t> xs = interpolationPositions(sw, dw);
    const std::vector<std::int64_t> ys = interpolationPositions(sh, dh);
    for (int i = 0; i < dh; ++i) {
        const auto row = static_cast<int>(ys[i] >> 8);
        const auto fy = static_cast<int>(ys[i] & 0xFF);
        const pf::BYTE* upper = from[row];
        const pf::BYTE* lower = from[std::min(row + 1, sh - 1)];
        pf::BYTE* out = to[i];
        for (int j = 0; j < dw; ++j) {
            const auto column = static_cast<int>(xs[j] >> 8);
            const auto fx = static_cast<int>(xs[j] & 0xFF);
            const int next = std::min(column + 1, sw - 1);
            const int left = (256 - fy) * upper[column] + fy * lower[column];
            const int right = (256 - fy) * upper[next] + fy * lower[next];
            out[j] = static_cast<pf::BYTE>((left * (256 - fx) + right * fx) >> 16);
        }
    }
}

// Rows only, growing from sh to dh: row positions i × sh × 1024 / dh in
// 10-bit fixed point; row i mixes the rows under positions i and i + 1
// (the last position repeated) by the fraction of position i.
void interpolateRows(surface::Rows<pf::BYTE> to, int dh, surface::Rows<const pf::BYTE> from, int sh, int columns) {
    std::vector<std::int64_t> ys(static_cast<std::size_t>(dh) + 1);
    for (int i = 0; i < dh; ++i) ys[i] = std::int64_t{i} * sh * 1024 / dh;
    ys[dh] = ys[dh - 1];
    for (int i = 0; i < dh; ++i) {
        const pf::BYTE* upper = from[static_cast<int>(ys[i] >> 10)];
        const pf::BYTE* lower = from[static_cast<int>(ys[i + 1] >> 10)];
        const auto f = static_cast<int>(ys[i] & 1023);
        pf::BYTE* out = to[i];
        for (int x = 0; x < columns; ++x) out[x] = static_cast<pf::BYTE>((upper[x] * (1024 - f) + lower[x] * f) >> 10);
    }
}

}  // namespace

void FCVSurface::resampleTo(FCVSurface& destination, int flags) {
    resampleTo(destination, FCRect(), flags);
}

void FCVSurface::resampleTo(FCVSurface& destination, const FCRect& source, int flags) {
    if (!hasBitmap() || !destination.hasBitmap()) return;
    const FCRect whole(0, 0, getWidth(), getHeight());
    FCRect r = source.isEmpty() ? whole : source;
    if (!r.intersect(whole)) return;
    const int sw = r.getWidth();
    const int sh = r.getHeight();
    const int dw = destination.getWidth();
    const int dh = destination.getHeight();
    const surface::Rows<pf::BYTE> to = destination.rowsAt(0, 0);
    const surface::Rows<const pf::BYTE> from = rowsAt(r.getLeft(), r.getTop());

    if (sw == dw && sh == dh) {
        blt(destination, 0, 0, r.getLeft(), r.getTop(), sw, sh);
    } else if ((flags & kResampleGdi) != 0) {
        stretchTo(destination, r.getLeft(), r.getTop(), sw, sh);
    } else if (dw > sw) {
        // Rows that keep their number, or a side that grows fourfold or
        // more, take the nearest pixel.
        if (sh == dh || std::int64_t{dw} >= 4 * std::int64_t{sw} || std::int64_t{dh} >= 4 * std::int64_t{sh}) {
            stretchDraw(destination, 0, 0, dw, dh, r.getLeft(), r.getTop(), sw, sh, kStretchColor | kStretchAlpha);
        } else {
            pf::GdiFlush();
            interpolate(to, dw, dh, from, sw, sh);
        }
    } else if (dw < sw) {
        // The columns first, into a picture of the destination's width, whose
        // rows then follow.
        FCVSurface narrowed(dw, sh, -1);
        const AreaWeights columns = areaWeights(sw, dw);
        pf::GdiFlush();
        shrinkColumns(narrowed.rowsAt(0, 0), from, sh, columns);
        narrowed.resampleTo(destination, 0);
    } else if (dh < sh) {
        const AreaWeights rows = areaWeights(sh, dh);
        pf::GdiFlush();
        shrinkRows(to, from, dw, rows);
    } else {
        pf::GdiFlush();
        interpolateRows(to, dh, from, sh, dw);
    }
    if ((flags & kResampleCopyPalette) != 0) destination.copyPalette(*this);
}
