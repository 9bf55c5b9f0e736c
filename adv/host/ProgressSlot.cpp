/*
 * Shows progress by splitting one bar's width into a filled and an empty part, each copied from
 * its own half of the picture. The held picture itself marks the slot busy between start and stop.
 */
#include "adv/host/ProgressSlot.h"

#include <algorithm>
#include <cstdint>

#include "effects/UxAsyncSubsystem.h"
#include "surface/UxLayerSurface.h"

namespace {

// The draw that copies at once, without a transition.
constexpr int kProgressDrawCode = 1;

}  // namespace

ProgressSlot::ProgressSlot() = default;

ProgressSlot::~ProgressSlot() = default;

void ProgressSlot::start(std::unique_ptr<UxLayerSurface> bar, int billboard, int x, int y) {
    bar_ = std::move(bar);
    // A null picture leaves the slot idle, so billboard and isBusy agree.
    billboard_ = bar_ ? billboard : kIdle;
    x_ = x;
    y_ = y;
}

void ProgressSlot::draw(UxAsyncSubsystem& scheduler, int position, int total) const {
    if (!isBusy() || total <= 0) return;
    const int width = bar_->width();
    const int height = bar_->height() / 2;
    if (width <= 0 || height <= 0) return;
    const std::int64_t shown = std::clamp(position, 0, total);
    // The 64-bit shown keeps the product from overflowing; width 200 at 1 of 3 gives 66, leaving
    // 134 for the empty part.
    const int filled = static_cast<int>(width * shown / total);
    if (filled > 0)
        scheduler.drawLayer(kProgressDrawCode, 0, 0, billboard_, x_, y_, filled, height, bar_.get(), 0, 0, filled,
                            height, nullptr, 0, 0, 0);
    if (filled < width)
        scheduler.drawLayer(kProgressDrawCode, 0, 0, billboard_, x_ + filled, y_, width - filled, height, bar_.get(),
                            filled, height, width - filled, height, nullptr, 0, 0, 0);
}

void ProgressSlot::stop() {
    bar_.reset();
    billboard_ = kIdle;
    x_ = 0;
    y_ = 0;
}
