#include "viewport/FCLayerSelectItem.h"

#include "viewport/FCLayerSurface.h"

FCLayerSelectItem::FCLayerSelectItem() = default;

FCLayerSelectItem::FCLayerSelectItem(int width, int height) { setSize(width, height); }

FCLayerSelectItem::~FCLayerSelectItem() { releaseFromLayer(); }

int FCLayerSelectItem::onShow(FCLayerSurface* /*layer*/, bool /*enabled*/) { return 1; }
int FCLayerSelectItem::onHide(FCLayerSurface* /*layer*/, bool /*enabled*/) { return 1; }
int FCLayerSelectItem::onEnable(FCLayerSurface* /*layer*/, bool /*shown*/) { return 1; }
int FCLayerSelectItem::onDisable(FCLayerSurface* /*layer*/, bool /*shown*/) { return 1; }
int FCLayerSelectItem::onFocus(FCLayerSurface* /*layer*/) { return 0; }
void FCLayerSelectItem::onUnfocus(FCLayerSurface* /*layer*/) {}
int FCLayerSelectItem::onClick(FCLayerSurface* /*layer*/, int /*x*/, int /*y*/) { return 0; }
void FCLayerSelectItem::onAttach(FCLayerSurface* /*layer*/) {}
void FCLayerSelectItem::onDetach(FCLayerSurface* /*layer*/) {}
int FCLayerSelectItem::onMove(FCLayerSurface* /*layer*/, int /*x*/, int /*y*/) { return 0; }
int FCLayerSelectItem::onRelease(FCLayerSurface* /*layer*/) { return 0; }
int FCLayerSelectItem::getValue() { return 0; }
void FCLayerSelectItem::setValue(int /*value*/, bool /*redraw*/) {}
int FCLayerSelectItem::addValue(int /*delta*/, bool /*redraw*/) { return 0; }
bool FCLayerSelectItem::isDraggable() { return false; }
int FCLayerSelectItem::getKind() { return 0; }
int FCLayerSelectItem::getCenterX() { return hotSpot_.x == -1 ? rect_.getWidth() / 2 : hotSpot_.x; }
int FCLayerSelectItem::getCenterY() { return hotSpot_.y == -1 ? rect_.getHeight() / 2 : hotSpot_.y; }
int FCLayerSelectItem::onKey(int /*key*/) { return 0; }
bool FCLayerSelectItem::setState(int /*state*/, bool /*redraw*/) { return false; }
int FCLayerSelectItem::getState() { return 0; }
bool FCLayerSelectItem::onCaptureEnd(FCLayerSurface* /*layer*/) { return false; }
bool FCLayerSelectItem::isBusy() { return false; }
void FCLayerSelectItem::onNotice(int /*a*/, int /*b*/) {}
int FCLayerSelectItem::exchange(void* /*data*/, int /*flag*/) { return 0; }

void FCLayerSelectItem::setSize(int width, int height) {
    rect_.setXYWH(rect_.getLeft(), rect_.getTop(), width, height);
}

int FCLayerSelectItem::getId() const {
    if (layer_ == nullptr || index_ < 0) return -1;
    return layer_->getIndex() << 8 | index_;
}

void FCLayerSelectItem::attach(int index, FCLayerSurface* layer, int x, int y, int flags) {
    index_ = index;
    flags_ |= static_cast<std::uint32_t>(flags) & 0xFFFF0000u;
    rect_.setXYWH(x, y, rect_.getWidth(), rect_.getHeight());
    layer_ = layer;
    onAttach(layer);
    // Hidden while the enabling runs, so that nothing is painted twice.
    showCount_ = -1;
    if ((flags & kAttachDisabled) != 0) {
        enableCount_ = 0;
        disable();
    } else {
        enableCount_ = -1;
        enable();
    }
    if ((flags & kAttachHidden) == 0) show();
}

void FCLayerSelectItem::detach() {
    if (layer_ == nullptr) return;
    onDetach(layer_);
    index_ = -1;
    clearHitArea();
    layer_ = nullptr;
    rect_.setXYWH(0, 0, rect_.getWidth(), rect_.getHeight());
    showCount_ = 0;
    enableCount_ = 0;
}

void FCLayerSelectItem::releaseFromLayer() {
    if (layer_ != nullptr && index_ >= 0) layer_->removeSelectItem(index_);
}

int FCLayerSelectItem::show() {
    if (layer_ == nullptr) return showCount_;
    if (++showCount_ == 0 && onShow(layer_, enableCount_ >= 0) == 0) showCount_ = -1;
    if (showCount_ >= 0 && enableCount_ >= 0) paintHitArea();
    return showCount_;
}

int FCLayerSelectItem::hide() {
    if (layer_ == nullptr) return showCount_;
    if (--showCount_ == -1 && onHide(layer_, enableCount_ >= 0) == 0) showCount_ = 0;
    if (showCount_ < 0) clearHitArea();
    return showCount_;
}

int FCLayerSelectItem::enable() {
    if (layer_ == nullptr) return enableCount_;
    if (++enableCount_ == 0 && onEnable(layer_, showCount_ >= 0) == 0) enableCount_ = -1;
    if (enableCount_ >= 0 && showCount_ >= 0) paintHitArea();
    return enableCount_;
}

int FCLayerSelectItem::disable() {
    if (layer_ == nullptr) return enableCount_;
    if (--enableCount_ == -1 && onDisable(layer_, showCount_ >= 0) == 0) enableCount_ = 0;
    if (enableCount_ < 0 && showCount_ >= 0) clearHitArea();
    return enableCount_;
}

void FCLayerSelectItem::paintHitArea() {
    if (layer_ == nullptr) return;
    layer_->fillHitRect(rect_.getLeft(), rect_.getTop(), rect_.getWidth(), rect_.getHeight(), index_ & 0xFF);
}

void FCLayerSelectItem::clearHitArea() {
    if (layer_ == nullptr) return;
    layer_->fillHitRect(rect_.getLeft(), rect_.getTop(), rect_.getWidth(), rect_.getHeight(), 0);
}
