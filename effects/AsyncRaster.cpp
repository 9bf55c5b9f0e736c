/*
 * Draws a wave over a copy of an 8-bit layer picture by shifting its bands sideways by the entries
 * of a table. The constructor makes the copy and the target layer, and initRaster must follow it,
 * since it sizes the table from the copy's height and starts the clock. exec then draws from the
 * copy into the target on each due tick, so the shifts never add up.
 */
#include "effects/AsyncRaster.h"

#include <algorithm>

#include "effects/FrameCountedLayer.h"
#include "effects/TmAsyncRaster.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

AsyncRaster::AsyncRaster(scobjLayerViewport* view, int source, int target, int level)
    : source_(source), target_(target), level_(level) {
    if (view == nullptr) return;
    const UxLayerSurface* picture = view->getLayerSurface(source);
    FCLayerSurface* layer = view->getLayer(source);
    // Without an 8-bit picture no copy and no target layer are made, and exec later skips the
    // drawing.
    if (picture == nullptr || picture->surface8() == nullptr || layer == nullptr) return;
    copy_ = std::make_unique<FCVSurface>(*picture->surface8());
    FCRect screen;
    layer->getRects(nullptr, &screen);
    const int w = copy_->getWidth();
    const int h = copy_->getHeight();
    view->createLayer(target, w, h, 0, 0, w, h, screen.getLeft(), screen.getTop(), w, h, 0, 0, FCVSurface::kNoKey,
                      0, -1, 0);
    view->showLayer(target, FCLayerViewport::kNoTransition, -1);
    if (UxLayerSurface* drawn = view->getLayerSurface(target)) {
        drawn->setPaletteFromSurface(*copy_, 0, 256);
        // The target shows the unshifted picture until the first due tick draws the wave.
        copy_->blt(*drawn, 0, 0, 0, 0, w, h, FCVSurface::kNoKey);
    }
}

AsyncRaster::~AsyncRaster() = default;

void AsyncRaster::initRaster(int bandHeight, int amplitude, int interval, pf::DWORD duration) {
    band_ = std::max(bandHeight, 1);
    amplitude_ = amplitude;
    interval_ = FrameCountedLayer::atLeastOne(interval);
    duration_ = duration;
    // The extra entry covers a partial last band: height 100 with band 8 gives 12 + 1 = 13.
    // Without a copy the size is 1.
    tableSize_ = (copy_ != nullptr ? copy_->getHeight() : 0) / band_ + 1;
    table_ = TmAsyncRaster::buildTable(tableSize_, amplitude_);
    cursor_ = 0;
    startTick_ = platform::timeGetTime();
}

void AsyncRaster::changeParam(int amplitude, int interval, pf::DWORD duration) {
    // The table keeps its size, so the cursor remains valid without a reset.
    table_ = TmAsyncRaster::buildTable(tableSize_, amplitude);
    if (amplitude > 0) amplitude_ = amplitude;
    if (interval > 0) interval_ = interval;
    if (duration != kKeepDuration) duration_ = duration;
    startTick_ = platform::timeGetTime();
}

void AsyncRaster::stop(scobjLayerViewport* view) {
    // The effect is ended before its layer is released, because exec draws into that layer.
    exit();
    if (view != nullptr) view->releaseLayer(target_, false);
}

void AsyncRaster::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (isRequestExit()) {
        end();
        return;
    }
    const int counter = getPhase();
    // The count moves on before the early return, so ticks without a view are counted too.
    setPhase(FrameCountedLayer::nextCount(counter, interval_));
    if (view == nullptr || !FrameCountedLayer::isDue(counter, interval_)) return;
    if (!levelSet_) {
        view->setLayerAlpha(target_, level_, FCLayerViewport::kNoTransition);
        levelSet_ = true;
    }
    // The copy reads tableSize_ entries from the cursor: it stays in the
    // first half of the doubled table.
    if (cursor_ < tableSize_) {
        UxLayerSurface* target = view->getLayerSurface(target_);
        if (copy_ != nullptr && target != nullptr && target->surface8() != nullptr) {
            copy_->raster(*target->surface8(), table_.data() + cursor_, tableSize_, band_, false);
            FrameCountedLayer::updateLayer(view, target_);
        }
        cursor_ += 2;
    } else {
        // With 13 entries the cursor runs 0, 2, up to 12, then reaches 14; the next due tick only
        // resets it and draws nothing.
        cursor_ = 0;
    }
    // The unsigned difference remains right when the tick counter wraps around.
    if (duration_ != 0 && platform::timeGetTime() - startTick_ >= duration_) end();
}

void AsyncRaster::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(source_, false);
    setCmpValue(target_, false);
}
