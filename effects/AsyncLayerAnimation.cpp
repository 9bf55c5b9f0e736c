#include "effects/AsyncLayerAnimation.h"

#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Layer changes are drawn at once, with every link of the layer.
constexpr int kLayerAnimationAtOnce = FCLayerViewport::kNoTransition;
constexpr unsigned kLayerAnimationLinks = 255;

void redrawLayer(scobjLayerViewport& view, int layer) {
    if (FCLayerViewport* viewport = view.getViewport()) viewport->updateLayer(layer, kLayerAnimationLinks);
}

}  // namespace

AsyncLayerAnimation::AsyncLayerAnimation(int firstLayer, int count, int level) : level_(level) {
    if (count <= 0) return;
    firstLayer_ = firstLayer;
    count_ = count;
    offsets_.resize(static_cast<std::size_t>(count));
}

AsyncLayerAnimation::~AsyncLayerAnimation() = default;

void AsyncLayerAnimation::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(firstLayer_ + count_ - 1, false);
}

void AsyncLayerAnimation::addLayer(int index, int x, int y) {
    if (index < 0 || index >= count_) return;
    offsets_[static_cast<std::size_t>(index)] = Offset{x, y};
}

void AsyncLayerAnimation::setSequence(const char* text, bool loop) { sequence_.setSequence(text, loop ? 0 : 1); }

void AsyncLayerAnimation::setStartPos(int x, int y) {
    startX_ = x;
    startY_ = y;
}

int AsyncLayerAnimation::index2Layer(int index) const {
    return index >= 0 && index < count_ ? firstLayer_ + index : -1;
}

void AsyncLayerAnimation::showAt(scobjLayerViewport& view, int layer, int x, int y, int level) const {
    view.moveLayer(layer, x, y, nullptr);
    view.setLayerAlpha(layer, level, kLayerAnimationAtOnce);
    view.showLayer(layer, kLayerAnimationAtOnce, -1);
    redrawLayer(view, layer);
}

void AsyncLayerAnimation::hide(scobjLayerViewport& view, int layer) const {
    view.hideLayer(layer, kLayerAnimationAtOnce);
    redrawLayer(view, layer);
}

void AsyncLayerAnimation::exec(scobjLayerViewport* view, pf::DWORD /*now*/) {
    if (isRequestExit()) {
        end();
        return;
    }
    if (view == nullptr) return;
    const int frame = sequence_.step(false);
    const int x = startX_ + sequence_.getStepX();
    const int y = startY_ + sequence_.getStepY();
    if (frame == FCAnimationSequence::kEnded) {
        if (trail_ && older_ >= 0) hide(*view, older_);
        end();
        return;
    }
    if (frame < 0 || frame >= count_) return;
    if (getPhase() == 0) {
        older_ = -1;
        previous_ = -1;
        setPhase(1);
    }
    const int current = firstLayer_ + frame;
    const Offset& offset = offsets_[static_cast<std::size_t>(frame)];
    if (trail_) {
        if (older_ >= 0) hide(*view, older_);
        if (previous_ >= 0) {
            view->setLayerAlpha(previous_, level_ / 2, kLayerAnimationAtOnce);
            redrawLayer(*view, previous_);
        }
        showAt(*view, current, x + offset.x, y + offset.y, level_);
        older_ = previous_;
    } else {
        showAt(*view, current, x + offset.x, y + offset.y, level_);
        if (previous_ >= 0 && previous_ != current) hide(*view, previous_);
    }
    previous_ = current;
}
