// LayerComposer: bands, runs and the occlusion of lower layers.
#include "viewport/LayerComposer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/LevelTable.h"
#include "surface/PixelMix.h"
#include "surface/RowKernels.h"
#include "viewport/FCLayerSurface.h"

namespace {

constexpr int kAlphaGroup = 8;
constexpr std::uint64_t kAllOpaque = ~std::uint64_t{0};
constexpr pf::DWORD kColourBytes = 0x00FFFFFF;
// A row of a layer with no more than one pixel in this many clear or opaque
// is nearly all mixed; the next rows of the layer, this many, are blended
// whole.
constexpr int kMixedShare = 8;
constexpr int kMixedRowsSkipped = 7;
// The rows of a layer are asked for this many rows before they are drawn,
// at most this many pixels of each run: short rows end before the
// processor's own prefetch has caught up, and a long run soon has it.
constexpr int kPrefetchRows = 6;
constexpr int kPrefetchPixels = 256;
constexpr int kCacheLine = 64;
// Consecutive layers blended over one mixed run are blended this many at a
// time in one pass of the multi-layer kernel: all of 32 layers in one pass
// streamed 64 pictures and alpha planes at once and took half as long
// again as four at a time; eight at a time took a little less than four.
constexpr std::size_t kLayersPerPass = 8;

std::uint64_t alphaGroup(const pf::BYTE* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

void LayerComposer::alphaRuns(const pf::BYTE* alpha, int x, int n, bool opaque, std::vector<Run>& out) {
    // Only the runs of this call join: the runs before it belong to other
    // rows.
    const std::size_t first = out.size();
    auto add = [&out, first](int x0, int x1, RunKind kind) {
        if (out.size() > first && out.back().kind == kind && out.back().x1 == x0) {
            out.back().x1 = x1;
        } else {
            out.push_back({x0, x1, kind});
        }
    };
    int i = 0;
    while (i + kAlphaGroup <= n) {
        const std::uint64_t v = alphaGroup(alpha + i);
        int j = i + kAlphaGroup;
        // Four groups at a time while they all continue the run, then one.
        constexpr int kFour = 4 * kAlphaGroup;
        if (v == 0) {
            while (j + kFour <= n && (alphaGroup(alpha + j) | alphaGroup(alpha + j + 8) | alphaGroup(alpha + j + 16) |
                                      alphaGroup(alpha + j + 24)) == 0) {
                j += kFour;
            }
            while (j + kAlphaGroup <= n && alphaGroup(alpha + j) == 0) j += kAlphaGroup;
        } else if (opaque && v == kAllOpaque) {
            while (j + kFour <= n && (alphaGroup(alpha + j) & alphaGroup(alpha + j + 8) & alphaGroup(alpha + j + 16) &
                                      alphaGroup(alpha + j + 24)) == kAllOpaque) {
                j += kFour;
            }
            while (j + kAlphaGroup <= n && alphaGroup(alpha + j) == kAllOpaque) j += kAlphaGroup;
            add(x + i, x + j, RunKind::CopyColour);
        } else {
            auto ends = [opaque](std::uint64_t w) { return w == 0 || (opaque && w == kAllOpaque); };
            while (j + kFour <= n && !(ends(alphaGroup(alpha + j)) || ends(alphaGroup(alpha + j + 8)) ||
                                       ends(alphaGroup(alpha + j + 16)) || ends(alphaGroup(alpha + j + 24)))) {
                j += kFour;
            }
            while (j + kAlphaGroup <= n && !ends(alphaGroup(alpha + j))) j += kAlphaGroup;
            add(x + i, x + j, RunKind::Alpha);
        }
        i = j;
    }
    if (i == n) return;
    bool clear = true;
    bool full = true;
    for (int k = i; k < n; ++k) {
        clear = clear && alpha[k] == 0;
        full = full && alpha[k] == 255;
    }
    if (clear) return;
    add(x + i, x + n, opaque && full ? RunKind::CopyColour : RunKind::Alpha);
}

void LayerComposer::compose(FCVSurface24& target, const FCRect& dirty, int clientWidth, int clientHeight,
                            const Base* base, const std::vector<FCLayerSurface*>& layers) {
    FCRect area(0, 0, clientWidth, clientHeight);
    if (!target.hasBitmap() || !area.intersect(dirty)) return;
    // GDI may still be writing into the sections.
    pf::GdiFlush();
    entries_.clear();
    if (base != nullptr && base->picture != nullptr && base->picture->hasBitmap()) {
        Entry entry;
        entry.picture = base->picture;
        entry.level = surface::kOpaqueLevel;
        entry.block = {static_cast<int>(area.getLeft()), static_cast<int>(area.getTop()),
                       static_cast<int>(area.getLeft()) + base->offsetX, static_cast<int>(area.getTop()) + base->offsetY,
                       static_cast<int>(area.getWidth()), static_cast<int>(area.getHeight())};
        if (surface::clipBlock(entry.block, target.getWidth(), target.getHeight(), base->picture->getWidth(),
                               base->picture->getHeight())) {
            entries_.push_back(entry);
        }
    }
    for (FCLayerSurface* layer : layers) {
        Entry entry;
        entry.layer = layer;
        const FCVSurface24* picture = layer->runPicture();
        if (picture == nullptr || runEntry(*layer, *picture, target, area, entry)) entries_.push_back(entry);
    }
    if (entries_.empty()) return;
    // Row addresses are worked out here once: the pictures' headers are no
    // longer in the cache once the blends have streamed the rows through it.
    targetRows_ = target.rowsAt(0, 0);
    for (Entry& entry : entries_) {
        if (entry.picture == nullptr) continue;
        entry.pictureRows = entry.picture->rowsAt(entry.block.sx, entry.block.sy);
        if (entry.alpha != nullptr) entry.alphaRows = entry.alpha->rowsAt(entry.block.sx, entry.block.sy);
    }
    // Pictures are stored bottom-up: the bands and their rows are walked
    // from the bottom so that every picture streams upwards in memory.
    const int band = std::max(1, kBandBytes / (static_cast<int>(area.getWidth()) * 4));
    for (int bottom = area.getBottom(); bottom > area.getTop(); bottom -= band) {
        composeBand(target, FCRect(area.getLeft(), std::max<int>(bottom - band, area.getTop()), area.getRight(),
                                   bottom));
    }
}

bool LayerComposer::runEntry(FCLayerSurface& layer, const FCVSurface24& picture, const FCVSurface24& target,
                             const FCRect& area, Entry& entry) {
    FCRect part;
    int sx = 0;
    int sy = 0;
    if (!layer.picturePart(area, part, sx, sy)) return false;
    layer.recordLastRects();
    entry.picture = &picture;
    entry.block = {static_cast<int>(part.getLeft()), static_cast<int>(part.getTop()), sx, sy,
                   static_cast<int>(part.getWidth()), static_cast<int>(part.getHeight())};
    if (!surface::clipBlock(entry.block, target.getWidth(), target.getHeight(), picture.getWidth(),
                            picture.getHeight())) {
        return false;
    }
    entry.level = surface::clampLevel(layer.getLevel());
    if (picture.isAlphaEnabled()) {
        entry.alpha = picture.getAlphaSurface();
        entry.scale = surface::opacityScale(surface::levelOpacity(entry.level));
    }
    return true;
}

void LayerComposer::composeBand(FCVSurface24& target, const FCRect& band) {
    bandTop_ = band.getTop();
    bandRows_ = band.getHeight();
    if (aloneOverBase()) {
        composeAlone();
        return;
    }
    if (static_cast<int>(covered_.size()) < bandRows_) covered_.resize(bandRows_);
    for (int r = 0; r < bandRows_; ++r) covered_[r].clear();
    runs_.clear();
    rowRuns_.assign(entries_.size() * static_cast<std::size_t>(bandRows_), {0, 0});
    auto rowsOf = [&](const Entry& entry, int& top, int& bottom) {
        top = std::max(entry.block.dy, bandTop_);
        bottom = std::min(entry.block.dy + entry.block.h, bandTop_ + bandRows_);
    };
    // From the top layer down: what each row shows of each layer.
    for (std::size_t e = entries_.size(); e-- > 0;) {
        Entry& entry = entries_[e];
        if (entry.picture == nullptr) continue;
        int top = 0;
        int bottom = 0;
        rowsOf(entry, top, bottom);
        for (int y = bottom - 1; y >= top; --y) {
            const int begin = static_cast<int>(runs_.size());
            findRuns(entry, y, covered_[y - bandTop_]);
            rowRuns_[e * bandRows_ + (y - bandTop_)] = {begin, static_cast<int>(runs_.size())};
        }
    }
    // From the bottom up: the drawing. A layer with its own draw draws the
    // whole band at once; the entries drawn by runs between two such are
    // drawn row by row.
    std::size_t e = 0;
    while (e < entries_.size()) {
        if (entries_[e].picture == nullptr) {
            entries_[e].layer->draw(target, band, 0);
            ++e;
            continue;
        }
        std::size_t end = e + 1;
        while (end < entries_.size() && entries_[end].picture != nullptr) ++end;
        drawRows(e, end);
        e = end;
    }
}

void LayerComposer::drawRows(std::size_t first, std::size_t last) {
    for (int row = bandRows_ - 1; row >= 0; --row) {
        const int y = bandTop_ + row;
        if (row >= kPrefetchRows) prefetchRows(first, last, row - kPrefetchRows);
        for (std::size_t e = first; e < last;) {
            const auto [from, to] = rowRuns_[e * bandRows_ + row];
            if (const std::size_t over = layersOverBase(e, last, row); over > e + 1) {
                const Entry& base = entries_[e];
                const Run& run = runs_[from];
                blendLayers(e + 1, over, y, run, base.pictureRows[y - base.block.dy] + (run.x0 - base.block.dx));
                e = over;
                continue;
            }
            const std::size_t end = to - from == 1 ? sameAlphaRun(e, last, row) : e + 1;
            if (end - e > 1) {
                blendLayers(e, end, y, runs_[from]);
            } else if (from < to) {
                drawRuns(entries_[e], y, from, to);
            }
            e = end;
        }
    }
}

void LayerComposer::prefetchRows(std::size_t first, std::size_t last, int row) const {
    for (std::size_t e = first; e < last;) {
        const auto [from, to] = rowRuns_[e * bandRows_ + row];
        const std::size_t end = to - from == 1 ? sameAlphaRun(e, last, row) : e + 1;
        if (end - e == 1 && from < to) prefetchRuns(entries_[e], bandTop_ + row, from, to);
        e = end;
    }
}

std::size_t LayerComposer::sameAlphaRun(std::size_t first, std::size_t last, int row) const {
    const Run& run = runs_[rowRuns_[first * bandRows_ + row].first];
    if (run.kind != RunKind::Alpha) return first + 1;
    std::size_t end = first + 1;
    for (; end < last; ++end) {
        const auto [from, to] = rowRuns_[end * bandRows_ + row];
        if (to - from != 1) break;
        const Run& next = runs_[from];
        if (next.kind != RunKind::Alpha || next.x0 != run.x0 || next.x1 != run.x1) break;
    }
    return end;
}

std::size_t LayerComposer::layersOverBase(std::size_t base, std::size_t last, int row) const {
    if (entries_[base].layer != nullptr || base + 1 == last) return base;
    const auto [from, to] = rowRuns_[base * bandRows_ + row];
    const auto [next, nextEnd] = rowRuns_[(base + 1) * bandRows_ + row];
    if (to - from != 1 || nextEnd - next != 1) return base;
    const Run& run = runs_[from];
    const Run& layerRun = runs_[next];
    if (layerRun.kind != RunKind::Alpha || layerRun.x0 != run.x0 || layerRun.x1 != run.x1) return base;
    return sameAlphaRun(base + 1, last, row);
}

void LayerComposer::blendLayers(std::size_t first, std::size_t last, int y, const Run& run, const pf::DWORD* under) {
    layers_.clear();
    for (std::size_t e = first; e < last; ++e) {
        const Entry& entry = entries_[e];
        const int at = run.x0 - entry.block.dx;
        const int row = y - entry.block.dy;
        layers_.push_back({entry.pictureRows[row] + at, entry.alphaRows[row] + at, entry.scale});
    }
    // A few layers a pass: the row stays in the first level of the cache
    // between passes, while more layers at once would stream more pictures
    // at a time than the processor tracks.
    pf::DWORD* const row = targetRows_[y] + run.x0;
    const pf::DWORD* from = under != nullptr ? under : row;
    for (std::size_t i = 0; i < layers_.size(); i += kLayersPerPass) {
        const int count = static_cast<int>(std::min<std::size_t>(kLayersPerPass, layers_.size() - i));
        surface::rowKernels().alphaBlendLayers(row, from, layers_.data() + i, count, run.x1 - run.x0);
        from = row;
    }
}

bool LayerComposer::aloneOverBase() const {
    if (entries_.empty() || entries_.back().picture == nullptr) return false;
    return entries_.size() == 1 || (entries_.size() == 2 && entries_.front().layer == nullptr);
}

void LayerComposer::composeAlone() {
    const Entry& layer = entries_.back();
    const Entry* base = entries_.size() == 2 ? &entries_.front() : nullptr;
    const int top = bandTop_;
    const int bottom = bandTop_ + bandRows_;
    const int layerTop = std::max(layer.block.dy, top);
    const int layerBottom = std::min(layer.block.dy + layer.block.h, bottom);
    RunKind kind = RunKind::Alpha;
    if (layer.alpha == nullptr) kind = layer.level >= surface::kOpaqueLevel ? RunKind::Copy : RunKind::Level;
    int mixedRows = 0;
    for (int y = bottom - 1; y >= top; --y) {
        // The layer's runs of the row, found and drawn at once: the base
        // is copied only where no opaque run of the layer lies.
        runs_.clear();
        const bool layerRow = y >= layerTop && y < layerBottom;
        if (layerRow) {
            const int x0 = layer.block.dx;
            const int w = layer.block.w;
            if (kind != RunKind::Alpha) {
                runs_.push_back({x0, x0 + w, kind});
            } else if (mixedRows > 0) {
                // As findRuns does: after a row nearly all mixed, the next
                // rows are blended whole.
                --mixedRows;
                runs_.push_back({x0, x0 + w, RunKind::Alpha});
            } else {
                alphaRuns(layer.alphaRows[y - layer.block.dy], x0, w, layer.scale >= 256, runs_);
                int mixed = 0;
                for (const Run& run : runs_) {
                    if (run.kind == RunKind::Alpha) mixed += run.x1 - run.x0;
                }
                if (mixed >= w - w / kMixedShare) mixedRows = kMixedRowsSkipped;
            }
        }
        if (base != nullptr && y >= base->block.dy && y < base->block.dy + base->block.h) {
            int x = base->block.dx;
            const int x1 = base->block.dx + base->block.w;
            for (const Run& run : runs_) {
                if (run.kind != RunKind::Copy && run.kind != RunKind::CopyColour) continue;
                if (run.x0 > x) drawSpan(*base, y, {x, std::min(run.x0, x1), RunKind::Copy});
                x = std::max(x, run.x1);
                if (x >= x1) break;
            }
            if (x < x1) drawSpan(*base, y, {x, x1, RunKind::Copy});
        }
        for (const Run& run : runs_) drawSpan(layer, y, run);
    }
}

template <class Piece>
void LayerComposer::forEachGap(const std::vector<Span>& covered, int x0, int x1, Piece piece) {
    int x = x0;
    for (const Span& span : covered) {
        if (span.x1 <= x) continue;
        if (span.x0 >= x1) break;
        if (span.x0 > x) piece(x, span.x0);
        x = span.x1;
        if (x >= x1) return;
    }
    if (x < x1) piece(x, x1);
}

void LayerComposer::findRuns(Entry& entry, int y, std::vector<Span>& covered) {
    const int x0 = entry.block.dx;
    const int x1 = x0 + entry.block.w;
    const std::size_t first = runs_.size();
    if (entry.alpha != nullptr && entry.mixedRows > 0) {
        --entry.mixedRows;
        forEachGap(covered, x0, x1, [&](int a, int b) { runs_.push_back({a, b, RunKind::Alpha}); });
        return;
    }
    if (entry.alpha != nullptr) {
        const pf::BYTE* row = entry.alphaRows[y - entry.block.dy];
        const bool opaque = entry.scale >= 256;
        int shown = 0;
        forEachGap(covered, x0, x1, [&](int a, int b) {
            alphaRuns(row + (a - x0), a, b - a, opaque, runs_);
            shown += b - a;
        });
        int mixed = 0;
        for (std::size_t i = first; i < runs_.size(); ++i) {
            if (runs_[i].kind == RunKind::Alpha) mixed += runs_[i].x1 - runs_[i].x0;
        }
        if (shown > 0 && mixed >= shown - shown / kMixedShare) entry.mixedRows = kMixedRowsSkipped;
    } else {
        const RunKind kind = entry.level >= surface::kOpaqueLevel ? RunKind::Copy : RunKind::Level;
        forEachGap(covered, x0, x1, [&](int a, int b) { runs_.push_back({a, b, kind}); });
    }
    // The opaque runs join the covered spans; both lists are sorted and
    // never overlap, since runs lie only in the gaps.
    opaque_.clear();
    for (std::size_t i = first; i < runs_.size(); ++i) {
        if (runs_[i].kind == RunKind::Copy || runs_[i].kind == RunKind::CopyColour) opaque_.push_back(runs_[i]);
    }
    if (opaque_.empty()) return;
    merged_.clear();
    auto join = [this](int a, int b) {
        if (!merged_.empty() && merged_.back().x1 >= a) {
            merged_.back().x1 = std::max(merged_.back().x1, b);
        } else {
            merged_.push_back({a, b});
        }
    };
    std::size_t c = 0;
    std::size_t o = 0;
    while (c < covered.size() || o < opaque_.size()) {
        if (o == opaque_.size() || (c < covered.size() && covered[c].x0 < opaque_[o].x0)) {
            join(covered[c].x0, covered[c].x1);
            ++c;
        } else {
            join(opaque_[o].x0, opaque_[o].x1);
            ++o;
        }
    }
    covered.swap(merged_);
}

void LayerComposer::drawRuns(const Entry& entry, int y, int from, int to) {
    for (int r = from; r < to; ++r) drawSpan(entry, y, runs_[r]);
}

void LayerComposer::drawSpan(const Entry& entry, int y, const Run& run) const {
    const int x0 = entry.block.dx;
    const int n = run.x1 - run.x0;
    pf::DWORD* d = targetRows_[y] + run.x0;
    const pf::DWORD* s = entry.pictureRows[y - entry.block.dy] + (run.x0 - x0);
    switch (run.kind) {
    case RunKind::Copy:
        std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(pf::DWORD));
        break;
    case RunKind::CopyColour:
        for (int i = 0; i < n; ++i) d[i] = s[i] & kColourBytes;
        break;
    case RunKind::Level:
        surface::rowKernels().levelBlend(d, s, n, entry.level);
        break;
    case RunKind::Alpha:
        surface::rowKernels().alphaBlend(d, s, entry.alphaRows[y - entry.block.dy] + (run.x0 - x0), n, entry.scale);
        break;
    }
}

void LayerComposer::prefetchRuns(const Entry& entry, int y, int from, int to) const {
    const int x0 = entry.block.dx;
    const pf::DWORD* src = entry.pictureRows[y - entry.block.dy];
    const pf::BYTE* alpha = entry.alpha != nullptr ? entry.alphaRows[y - entry.block.dy] : nullptr;
    for (int r = from; r < to; ++r) {
        const Run& run = runs_[r];
        const int n = std::min(run.x1 - run.x0, kPrefetchPixels);
        const auto* colour = reinterpret_cast<const char*>(src + (run.x0 - x0));
        for (int i = 0; i < n * 4; i += kCacheLine) __builtin_prefetch(colour + i);
        if (run.kind != RunKind::Alpha) continue;
        const auto* weights = reinterpret_cast<const char*>(alpha + (run.x0 - x0));
        for (int i = 0; i < n; i += kCacheLine) __builtin_prefetch(weights + i);
    }
}
