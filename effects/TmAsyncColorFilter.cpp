/*
 * Fades the colour tables of 8-bit layers to a tinted copy of their unfiltered table. prepare
 * queues an unstarted entry, first reads and computes its tables, and step blends between them by
 * elapsed time. exec calls first on the opening frame and step on later ones until the duration is
 * over, while renderLast applies the final tables at whatever stage the entries are. Entries that
 * are not started have no usable tables and are skipped.
 */
#include "effects/TmAsyncColorFilter.h"

#include <algorithm>
#include <climits>

#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The picture's whole colour table.
void copyTable(const FCVSurface& surface, TmAsyncColorFilter::Table& out) {
    // A surface without a colour table leaves out unchanged.
    if (const pf::RGBQUAD* table = surface.getColorTable()) std::copy_n(table, out.size(), out.begin());
}

}  // namespace

void TmAsyncColorFilter::TmAsyncColorFilterData::first(scobjLayerViewport& view) {
    UxLayerSurface* picture = view.getLayerSurface(layer);
    // The entry stays unstarted, which lets renderLast try again later.
    if (picture == nullptr) return;
    if (FCVSurface* surface = picture->surface8()) {
        // The table as it stands now, perhaps already tinted, so a new filter fades on from the
        // colours on screen without a jump.
        copyTable(*surface, from);
        // The unfiltered table: the saved one, saved now on the first
        // filter of the picture.
        base = from;
        // A failed restore means that nothing is saved yet; the current table is then saved and
        // read back into base.
        if (!surface->restorePalette(base.data())) {
            surface->savePalette(nullptr);
            surface->restorePalette(base.data());
        }
        if (level != 0) {
            // Tinted from base and not from the current table, which is what keeps successive
            // filters from adding up.
            FCVSurface::fadePaletteToColor(base.data(), target.data(), colour, level);
        } else {
            target = base;
        }
    }
    // A picture without an 8-bit surface counts as started too.
    state = kStarted;
}

void TmAsyncColorFilter::TmAsyncColorFilterData::step(scobjLayerViewport& view, pf::DWORD t) const {
    UxLayerSurface* picture = view.getLayerSurface(layer);
    if (picture == nullptr) return;
    if (t < duration) {
        if (FCVSurface* surface = picture->surface8()) {
            // The blend takes ints: long times scaled down together.
            pf::DWORD n = duration;
            // Halving both keeps their ratio: a duration of 3,000,000,000 becomes 1,500,000,000,
            // which fits an int, and t is halved with it.
            while (n > static_cast<pf::DWORD>(INT_MAX)) {
                n >>= 1;
                t >>= 1;
            }
            surface->fadePalette(from.data(), target.data(), static_cast<int>(t), static_cast<int>(n));
        }
    } else {
        // From the end on, the exact target table is set instead of a blend.
        picture->setPalette(target.data(), 0, 256);
    }
    if (FCLayerViewport* viewport = view.getViewport()) viewport->updateLayer(layer, 255);
}

TmAsyncColorFilter::TmAsyncColorFilter(int layer, pf::DWORD colour, int level, pf::DWORD duration)
    : colour_(colour), level_(level), duration_(duration) {
    prepare(layer);
}

void TmAsyncColorFilter::prepare(int layer) {
    // No view is at hand here, so the tables wait for first.
    TmAsyncColorFilterData entry;
    entry.layer = layer;
    entry.colour = colour_;
    entry.level = level_;
    entry.duration = duration_;
    entries_.push_back(entry);
}

void TmAsyncColorFilter::renderLast(scobjLayerViewport* view) {
    if (view == nullptr) return;
    for (TmAsyncColorFilterData& entry : entries_) {
        // A filter ended before its first frame still leaves its colours.
        if (entry.state < TmAsyncColorFilterData::kStarted) entry.first(*view);
        // Tested again because first leaves the entry unstarted when its layer has no picture.
        if (entry.state < TmAsyncColorFilterData::kStarted) continue;
        UxLayerSurface* picture = view->getLayerSurface(entry.layer);
        if (picture == nullptr) continue;
        picture->setPalette(entry.target.data(), 0, 256);
        if (FCLayerViewport* viewport = view->getViewport()) viewport->updateLayer(entry.layer, 255);
    }
}

void TmAsyncColorFilter::setMaxLayer() {
    setCmpValue(-1, true);
    for (const TmAsyncColorFilterData& entry : entries_) setCmpValue(entry.layer, false);
}

void TmAsyncColorFilter::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0 || view == nullptr) return;
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
        for (TmAsyncColorFilterData& entry : entries_) entry.first(*view);
        return;
    }
    // No time has passed since the tables were read, so a filter with duration 0 ends on the first
    // later tick, not on this one.
    if (now == start_) return;
    const pf::DWORD t = now - start_;
    for (const TmAsyncColorFilterData& entry : entries_) {
        if (entry.state >= TmAsyncColorFilterData::kStarted) entry.step(*view, t);
    }
    // Tested after the steps, so the last tick has already set the target tables when the effect
    // ends.
    if (t < duration_) return;
    end();
    setPhase(-1);
}
