/*
 * Implements the neutral widget base: attachment to a layer slot, nested show and enable counts,
 * hit-map painting, the optional mask and the blend levels. The layer attaches an item, which runs
 * enable or disable and then show; these call the virtual events and paint or clear the hit map
 * according to both counts. layer_ and index_ form the shared state behind nearly everything here,
 * and many operations do nothing while layer_ is null. A mask is kept as its source picture and
 * converted anew for each slot.
 */
#include "viewport/FCLayerSelectItem.h"

#include "viewport/FCLSINotify.h"
#include "viewport/FCLayerSurface.h"

// The two relative codes are negative and are tested before the range check, which would refuse
// them. With 3 states, next from 2 computes 3 and wraps to 0, while previous from 0 computes -1
// and wraps to 2. A current state outside the range also lands on a valid end: previous from 7
// gives 2.
int resolveStateCode(int code, int current, int count) {
    if (code == FCLayerSelectItem::kNextState) {
        const int next = current + 1;
        return next >= count || next < 0 ? 0 : next;
    }
    if (code == FCLayerSelectItem::kPreviousState) {
        const int previous = current - 1;
        return previous < 0 || previous >= count ? count - 1 : previous;
    }
    return code >= 0 && code < count ? code : -1;
}

FCLayerSelectItem::FCLayerSelectItem() = default;

FCLayerSelectItem::FCLayerSelectItem(int width, int height) { setSize(width, height); }

FCLayerSelectItem::~FCLayerSelectItem() {
    // The derived part is already destroyed here, so an event call reaching this object now runs
    // the base version. A widget that needs its own onDetach has to leave the layer before its own
    // destructor ends.
    releaseFromLayer();
    listener_ = nullptr;
}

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
// -1 marks an unset coordinate, and each axis is tested separately, so one may be set while the
// other stays centred.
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
    // The slot takes the low 8 bits: layer 3, slot 5 gives 3 * 256 + 5 = 773.
    return layer_->getIndex() << 8 | index_;
}

void FCLayerSelectItem::attach(int index, FCLayerSurface* layer, int x, int y, int flags) {
    index_ = index;
    // Only the upper half is merged, so kAttachHidden and kAttachDisabled never reach flags_. Bits
    // already set there stay set.
    flags_ |= static_cast<std::uint32_t>(flags) & 0xFFFF0000u;
    rect_.setXYWH(x, y, rect_.getWidth(), rect_.getHeight());
    layer_ = layer;
    onAttach(layer);
    // The mask holds the slot number in its pixels, so it must be rebuilt for the new index before
    // show can paint it.
    if (maskPicture_ != nullptr) convertMask();
    // Hidden while the enabling runs, so that nothing is painted twice.
    showCount_ = -1;
    if ((flags & kAttachDisabled) != 0) {
        // Starting one step away from the goal makes the call below cross the threshold, so
        // onDisable (from 0 to -1) or onEnable (from -1 to 0) really runs and can refuse.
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
    // onDetach and clearHitArea both come before the fields are reset, because clearing needs the
    // layer, the index and the rectangle's old position.
    onDetach(layer_);
    clearHitArea();
    index_ = -1;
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
    // onShow runs only on the step from -1 to 0; a refusal puts the count back to -1. After two
    // hides the count is -2, so the first show gives -1 without an event and the second reaches 0
    // and calls onShow.
    if (++showCount_ == 0 && onShow(layer_, enableCount_ >= 0) == 0) showCount_ = -1;
    if (showCount_ >= 0 && enableCount_ >= 0) paintHitArea();
    return showCount_;
}

int FCLayerSelectItem::hide() {
    if (layer_ == nullptr) return showCount_;
    // The mirror of show: only the step from 0 to -1 asks onHide, and a refusal restores 0, which
    // keeps the item in the hit map.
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
    // A hidden item was already cleared from the map by hide, so only a shown one has pixels to
    // remove.
    if (enableCount_ < 0 && showCount_ >= 0) clearHitArea();
    return enableCount_;
}

void FCLayerSelectItem::paintHitArea() {
    if (layer_ == nullptr) return;
    if (mask_ != nullptr) {
        // No index is passed, since the converted mask's pixels already carry it.
        layer_->paintHitMask(rect_, *mask_);
    } else {
        layer_->fillHitRect(rect_.getLeft(), rect_.getTop(), rect_.getWidth(), rect_.getHeight(), index_ & 0xFF);
    }
}

void FCLayerSelectItem::clearHitArea() {
    if (layer_ == nullptr || index_ < 0) return;
    layer_->clearHitItem(index_ & 0xFF, rect_, mask_.get());
}

// ---- Listener ----

int FCLayerSelectItem::setNotify(FCLSINotify* listener) {
    if (listener == nullptr) return -1;
    listener_ = listener;
    return 0;
}

void FCLayerSelectItem::notify(int code, int value) {
    if (listener_ != nullptr) listener_->notify(this, code, value);
}

// ---- Hit mask ----

void FCLayerSelectItem::setMask(const FCVSurface& picture, int key) {
    if (key < kCornerKey || key > 255 || !picture.hasBitmap()) return;
    // The copy makes the mask independent of the caller's picture, and the stale converted mask is
    // dropped with it. While detached, mask_ stays null until attach converts the copy.
    maskPicture_ = std::make_unique<FCVSurface>(picture);
    mask_.reset();
    maskKey_ = key == kCornerKey ? maskPicture_->getPixel(0, 0) : key;
    if (layer_ != nullptr) convertMask();
}

void FCLayerSelectItem::setMask(const char* fileName, int key) {
    if (key < kCornerKey || key > 255 || fileName == nullptr) return;
    // Starting without a bitmap lets the hasBitmap check in the other setMask reject a failed
    // load.
    FCVSurface picture(FCVSurface::NoBitmap{});
    picture.load(fileName, nullptr, nullptr, 0);
    setMask(picture, key);
}

void FCLayerSelectItem::deleteMask() {
    maskPicture_.reset();
    mask_.reset();
}

void FCLayerSelectItem::convertMask() {
    const int width = maskPicture_->getWidth();
    const int height = maskPicture_->getHeight();
    auto mask = std::make_unique<FCVSurface>(width, height, 0);
    const auto inside = static_cast<pf::BYTE>(index_ & 0xFF);
    const auto key = static_cast<pf::BYTE>(maskKey_);
    // With slot 5 and key 255, source pixels of 255 become 0 and the others become 5. Reading from
    // maskPicture_ rather than mask_ keeps this repeatable for later slots.
    for (int y = 0; y < height; ++y) {
        const pf::BYTE* from = maskPicture_->pixelAddress(0, y);
        pf::BYTE* to = mask->pixelAddress(0, y);
        for (int x = 0; x < width; ++x) to[x] = from[x] == key ? 0 : inside;
    }
    mask_ = std::move(mask);
}

// ---- Drawing helpers ----

void FCLayerSelectItem::eraseArea(const FCRect* rect) {
    if (layer_ == nullptr) return;
    const int key = layer_->transparentColor(false);
    const FCRect area = rect != nullptr ? *rect : rect_;
    layer_->fill(static_cast<pf::DWORD>(key < 0 ? 0 : key), &area, mask_.get());
}

void FCLayerSelectItem::invalidateArea() {
    if (layer_ != nullptr) layer_->invalidate(&rect_);
}

void FCLayerSelectItem::redraw() {
    // Calls the event directly, so the counts stay as they are and a refusal has no effect.
    if (layer_ != nullptr && showCount_ >= 0) onShow(layer_, enableCount_ >= 0);
}

int FCLayerSelectItem::screenX() const {
    if (layer_ == nullptr) return 0;
    FCRect screen;
    layer_->getRects(nullptr, &screen);
    return screen.getLeft() + rect_.getLeft();
}

int FCLayerSelectItem::screenY() const {
    if (layer_ == nullptr) return 0;
    FCRect screen;
    layer_->getRects(nullptr, &screen);
    return screen.getTop() + rect_.getTop();
}

void FCLayerSelectItem::toLocal(int& x, int& y) const {
    x -= rect_.getLeft();
    y -= rect_.getTop();
}

// ---- Layer levels ----

void FCLayerSelectItem::setLevels(int normal, int focus, int disabled) {
    flags_ |= kLayerLevels;
    normalLevel_ = normal;
    focusLevel_ = focus;
    disabledLevel_ = disabled;
    applyLevel(enableCount_ >= 0 ? normalLevel_ : disabledLevel_);
}

void FCLayerSelectItem::applyLevel(int level) {
    if ((flags_ & kLayerLevels) == 0 || layer_ == nullptr || showCount_ < 0) return;
    layer_->setAlpha(level);
}

void FCLayerSelectItem::applyFocusLevel() {
    // A disabled item keeps its disabled level even when the pointer reaches it.
    if (enableCount_ >= 0) applyLevel(focusLevel_);
}

void FCLayerSelectItem::applyUnfocusLevel() { applyLevel(enableCount_ >= 0 ? normalLevel_ : disabledLevel_); }

void FCLayerSelectItem::applyEnableLevel() { applyLevel(normalLevel_); }

void FCLayerSelectItem::applyDisableLevel() { applyLevel(disabledLevel_); }

void FCLayerSelectItem::reset() {
    // The layer must not keep an item that no longer knows its slot.
    releaseFromLayer();
    deleteMask();
    layer_ = nullptr;
    showCount_ = 0;
    enableCount_ = 0;
    maskKey_ = 0;
    flags_ = 0;
    index_ = -1;
    // 16 is the opaque level, the same value the members start with.
    normalLevel_ = focusLevel_ = disabledLevel_ = 16;
    hotSpot_ = FCPoint(-1, -1);
}
