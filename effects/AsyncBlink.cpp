/*
 * Counts executed ticks down and flips the layer's visibility each time the count runs out. The
 * constructor picks the first count from the state the layer is in, and exec reloads it from the
 * other state's length at each flip.
 */
#include "effects/AsyncBlink.h"

#include "effects/FrameCountedLayer.h"
#include "host/scobjLayerViewport.h"

namespace {

// Rounds down but never below one tick: 120 ms gives 2, 30 ms gives 1. The cap keeps the result
// within int.
int blinkTicks(unsigned long ms) {
    const unsigned long ticks = ms / AsyncBlink::kMsPerTick;
    return ticks == 0 ? 1 : static_cast<int>(ticks > 0x7FFFFFFFul ? 0x7FFFFFFFul : ticks);
}

}  // namespace

AsyncBlink::AsyncBlink(scobjLayerViewport* view, int layer, unsigned long shownMs, unsigned long hiddenMs)
    : layer_(FrameCountedLayer::isLayer(layer) ? layer : -1),
      onFrames_(blinkTicks(shownMs)),
      offFrames_(blinkTicks(hiddenMs)),
      visible_(FrameCountedLayer::isVisible(view, layer_)) {
    countdown_ = visible_ ? onFrames_ : offFrames_;
}

void AsyncBlink::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void AsyncBlink::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    // Ticks without a view are not counted, so the present state lasts longer by them.
    if (layer_ < 0 || view == nullptr) return;
    if (--countdown_ > 0) return;
    visible_ = !visible_;
    if (visible_) {
        view->showLayer(layer_, FrameCountedLayer::kAtOnce, -1);
        countdown_ = onFrames_;
    } else {
        view->hideLayer(layer_, FrameCountedLayer::kAtOnce);
        countdown_ = offFrames_;
    }
    FrameCountedLayer::updateLayer(view, layer_);
}
