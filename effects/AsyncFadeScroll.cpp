/*
 * Runs a fade and a bouncing scroll on one layer, each on its own interval over the shared tick
 * count frames_. The fade alone decides when the effect ends: stop sets a flag, fadeStep reads it
 * on its next turn, lowers the level to 0 and ends the effect, which releases the waiting stop.
 */
#include "effects/AsyncFadeScroll.h"

#include "effects/FrameCountedLayer.h"
#include "effects/ScrollLayer.h"
#include "platform/kernel/Kernel.h"

AsyncFadeScroll::AsyncFadeScroll(scobjLayerViewport* view, int layer, int maxLevel, int dx, int dy,
                                 int fadeInterval, int scrollInterval)
    : layer_(layer),
      dx_(dx),
      dy_(dy),
      maxLevel_(maxLevel),
      fadeInterval_(FrameCountedLayer::atLeastOne(fadeInterval)),
      scrollInterval_(FrameCountedLayer::atLeastOne(scrollInterval)) {
    ScrollLayer::sourceOf(view, layer, sourceX_, sourceY_);
    ScrollLayer::pixelSizeOf(view, layer, surfaceWidth_, surfaceHeight_);
}

void AsyncFadeScroll::stop() {
    // The flag must be set before the wait, since nothing else here makes the effect end.
    stopping_.store(true);
    wait(pf::INFINITE);
}

void AsyncFadeScroll::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void AsyncFadeScroll::fadeStep(scobjLayerViewport* view) {
    const bool stopping = stopping_.load();
    if (stopping) {
        levelStep_ = -1;
        fadeInterval_ = kStopInterval;
    }
    level_ += levelStep_;
    // Past the maximum the level is put back and nothing is applied, as the maximum was already
    // set on the tick that reached it.
    if (level_ > maxLevel_) {
        level_ = maxLevel_;
        return;
    }
    if (level_ <= 0) {
        level_ = 0;
        levelStep_ = 1;
        if (stopping) {
            end();
            finished_ = true;
        }
    }
    FrameCountedLayer::applyLevel(view, layer_, level_);
}

// With limit 100 and step 5, an offset of 103 is held at 100 and the step becomes -5; an offset of
// -2 is held at 0 and the step turns back to 5.
void AsyncFadeScroll::bounce(int& offset, int& step, int limit) {
    if (offset > 0 && offset >= limit) {
        offset = limit;
        step = -step;
    } else if (offset <= 0) {
        offset = 0;
        step = -step;
    }
}

void AsyncFadeScroll::scrollStep(scobjLayerViewport* view) {
    // A layer without pixels has no edges to turn at.
    if (surfaceWidth_ <= 0 || surfaceHeight_ <= 0) return;
    int screenWidth = 0;
    int screenHeight = 0;
    if (!ScrollLayer::screenSizeOf(view, layer_, screenWidth, screenHeight)) return;
    sourceX_ += dx_;
    sourceY_ += dy_;
    bounce(sourceX_, dx_, surfaceWidth_ - screenWidth);
    bounce(sourceY_, dy_, surfaceHeight_ - screenHeight);
    ScrollLayer::placeSource(view, layer_, sourceX_, sourceY_);
}

void AsyncFadeScroll::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (finished_ || !FrameCountedLayer::isLayer(layer_)) return;
    // frames_ starts at 0, so both the fade and the scroll take a step on the first tick.
    if (frames_ % static_cast<std::uint64_t>(fadeInterval_) == 0) fadeStep(view);
    if (frames_ % static_cast<std::uint64_t>(scrollInterval_) == 0) scrollStep(view);
    ++frames_;
}
