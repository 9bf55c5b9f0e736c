/*
 * Makes layers pulse by working out a level from the time since the first frame and writing it
 * through TmAsyncFade. prepare splits the up and down times into rise, high hold, fall and low
 * hold; exec fixes the common start and runs step on the records. step keeps nothing between
 * frames, so late or skipped frames cause no drift.
 */
#include "effects/TmAsyncBlink.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "effects/TmAsyncFade.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"

void TmAsyncBlink::TmAsyncBlinkData::step(scobjLayerViewport* view, pf::DWORD elapsed) const {
    if (elapsed < delay) return;
    // prepare refuses a period of 0, so the modulo is defined and t stays within 0 to period - 1.
    const pf::DWORD t = (elapsed - delay) % period;
    const int cur = TmAsyncFade::readLevel(view, layer);
    const auto level = [](std::int64_t value) { return static_cast<int>(value); };
    if (t < rise) {
        // Scaled by rise to divide only once, in 64 bits because level times milliseconds can pass
        // 32. From 4 to 16 over 300 ms, t = 100 gives (1200 + 1200) / 300 = 8.
        const std::int64_t up = (std::int64_t{high} - low) * t + std::int64_t{low} * rise;
        TmAsyncFade::writeLevel(view, layer, level(up / rise), cur);
    } else if (t - rise < holdHigh) {
        // Another operation may have raised the layer above high: kept.
        if (cur < static_cast<int>(high)) TmAsyncFade::writeLevel(view, layer, static_cast<int>(high), cur);
    } else if (t - rise - holdHigh < fall) {
        // The difference is negative here, hence signed arithmetic. From 16 to 4 over 400 ms, 100
        // ms into the fall gives (6400 - 1200) / 400 = 13.
        const std::int64_t down = std::int64_t{t - rise - holdHigh} * (std::int64_t{low} - high) +
                                  std::int64_t{high} * fall;
        TmAsyncFade::writeLevel(view, layer, level(down / fall), cur);
    } else if (cur > static_cast<int>(low)) {
        // The low hold only lowers: a layer already below low is left there.
        TmAsyncFade::writeLevel(view, layer, static_cast<int>(low), cur);
    }
}

void TmAsyncBlink::prepare(scobjLayerViewport* /*view*/, int layer, int high, int low, pf::DWORD up,
                           pf::DWORD down, pf::DWORD riseLimit, pf::DWORD fallLimit, pf::DWORD delay) {
    // A cycle of 0 ms cannot be stepped (t mod period).
    const pf::DWORD period = up + down;
    if (!scobjLayerViewport::isLayerIndex(layer) || period == 0) return;
    // Levels run from 0 to 16, and the rise is computed for low <= high.
    high = std::clamp(high, 0, FCLayerSurface::kOpaqueLevel);
    low = std::clamp(low, 0, FCLayerSurface::kOpaqueLevel);
    if (low > high) std::swap(low, high);
    TmAsyncBlinkData record;
    record.layer = layer;
    record.high = static_cast<pf::DWORD>(high);
    record.low = static_cast<pf::DWORD>(low);
    // With up 500 and riseLimit 200 the layer rises for 200 ms and holds for 300. A limit of 0
    // makes rise 0, and step then skips that branch and its division.
    record.rise = up < riseLimit ? up : riseLimit;
    record.holdHigh = up - record.rise;
    record.fall = down < fallLimit ? down : fallLimit;
    record.holdLow = down - record.fall;
    record.delay = delay;
    record.period = period;
    records_.push_back(record);
}

void TmAsyncBlink::destroyLayers(scobjLayerViewport* view) {
    if (view == nullptr) return;
    for (const TmAsyncBlinkData& record : records_) {
        if (record.layer >= 0) view->releaseLayer(record.layer, true);
    }
}

void TmAsyncBlink::setMaxLayer() {
    setCmpValue(-1, true);
    for (const TmAsyncBlinkData& record : records_) setCmpValue(record.layer, false);
}

void TmAsyncBlink::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        startTime_ = now;
        setPhase(1);
    }
    // Unsigned subtraction keeps the elapsed time right even if the clock wraps after the start.
    for (const TmAsyncBlinkData& record : records_) record.step(view, now - startTime_);
}
