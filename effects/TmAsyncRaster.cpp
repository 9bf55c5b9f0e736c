/*
 * Redraws a layer as a travelling wave from a picture copied at construction, so that shifts do
 * not pile up. exec turns the time within the period into a table index and hands rasterShift the
 * table from there on. changeParam swaps in another table of the same size, which keeps the index
 * in range.
 */
#include "effects/TmAsyncRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// π as the raster waves have it.
constexpr double kRasterPi = 3.1415926;

}  // namespace

std::vector<int> TmAsyncRaster::buildTable(int n, int amplitude) {
    // The second half lets exec read n entries from any start 0..n - 1 without wrapping. With n 8
    // and amplitude 10, entry 1 is 7.07 cut to 7, stored at 1 and 9.
    std::vector<int> table(static_cast<std::size_t>(std::max(n, 0)) * 2);
    for (int i = 0; i < n; ++i) {
        const int shift = static_cast<int>(amplitude * std::sin(2 * i * kRasterPi / n));
        table[static_cast<std::size_t>(i)] = shift;
        table[static_cast<std::size_t>(i + n)] = shift;
    }
    return table;
}

TmAsyncRaster::TmAsyncRaster(scobjLayerViewport* view, int layer, pf::DWORD period, int bandHeight, int amplitude,
                             bool withAlpha)
    : layer_(layer),
      band_(std::max(bandHeight, 1)),
      amplitude_(amplitude),
      period_(std::max<pf::DWORD>(period, 1)),
      withAlpha_(withAlpha) {
    if (view != nullptr) {
        if (const UxLayerSurface* picture = view->getLayerSurface(layer)) source_ = *picture;
    }
    // The extra entry covers a partial last band: height 100 with bands of 30 gives 4.
    tableSize_ = source_.height() / band_ + 1;
    table_ = buildTable(tableSize_, amplitude_);
}

TmAsyncRaster::~TmAsyncRaster() = default;

void TmAsyncRaster::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() == 0) {
        start_ = now;
        setPhase(1);
    }
    if (layer_ < 0 || view == nullptr) return;
    FCLock hold(lock_);
    const std::uint64_t into = (now - start_) % period_;
    // At 430 of a period of 1000 with 25 entries the index is 10; it stays below tableSize_
    // because into is below period_.
    const int index = static_cast<int>(into * static_cast<std::uint64_t>(tableSize_) / period_);
    if (index == lastIndex_) return;
    if (UxLayerSurface* target = view->getLayerSurface(layer_)) {
        source_.rasterShift(*target, table_.data() + index, tableSize_, band_, withAlpha_);
        if (FCLayerViewport* viewport = view->getViewport()) viewport->updateLayer(layer_, 255);
    }
    lastIndex_ = index;
}

void TmAsyncRaster::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void TmAsyncRaster::changeParam(pf::DWORD period, int amplitude) {
    std::vector<int> table = buildTable(tableSize_, amplitude);
    // The sines are computed before the lock is taken, so exec waits only for the swap and not for
    // the table.
    FCLock hold(lock_);
    table_.swap(table);
    if (amplitude > 0) amplitude_ = amplitude;
    if (period != kKeepPeriod) period_ = std::max<pf::DWORD>(period, 1);
}

void TmAsyncRaster::destroyLayer(scobjLayerViewport* view) {
    if (layer_ < 0) return;
    if (view != nullptr) view->releaseLayer(layer_, false);
    // A negative layer makes exec return before drawing and a second call here do nothing.
    layer_ = -1;
}

std::vector<int> TmAsyncRaster::table() const {
    FCLock hold(lock_);
    return table_;
}
