/*
 * Draws one sequence step of the strip per executed tick and has the layer redrawn. The
 * constructor cuts the strip and sets the sequence; exec then asks the sequence for a frame number
 * and hands that to the strip.
 */
#include "effects/AsyncAnimation.h"

#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Every link of the layer is redrawn with it.
constexpr unsigned kAnimationAllLinks = 255;

}  // namespace

AsyncAnimation::AsyncAnimation(int layer, const char* file, int frameCount, const char* sequence, int x, int y,
                               bool once)
    : layer_(layer), x_(x), y_(y) {
    frames_.cutFile(frameCount, file, false, FCAnimationSurfaceContainer::kTopLeft);
    sequence_.setSequence(sequence, once ? 1 : 0);
}

AsyncAnimation::~AsyncAnimation() = default;

void AsyncAnimation::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(layer_, false);
}

void AsyncAnimation::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    // Checked before the sequence is stepped, so no further frame is drawn once an exit is
    // requested.
    if (isRequestExit()) {
        end();
        return;
    }
    const int frame = sequence_.step(false);
    if (frame == FCAnimationSequence::kEnded) {
        end();
        return;
    }
    // The sequence has already moved on here, so a step without a view or surface is lost, not
    // postponed. Negative numbers other than kEnded draw nothing.
    if (frame < 0 || view == nullptr) return;
    UxLayerSurface* surface = view->getLayerSurface(layer_);
    if (surface == nullptr) return;
    frames_.drawFrame(*surface, x_, y_, frame);
    if (FCLayerViewport* viewport = view->getViewport()) viewport->updateLayer(layer_, kAnimationAllLinks);
}
