/*
 * Runs a vertical slider on a layer: the track object turns values and pointer distances into
 * positions, placeKnob turns a position into the knob's rectangle, and the draw functions put that
 * rectangle on the layer. Rectangles are kept in the item's own coordinates and shifted by the
 * item's corner for drawing. The knob's size must be known before the end rectangles, and these
 * before a value is placed; create follows that order. The track picture is kept as three columns,
 * the first composed from the other two when a limit is set or the item is attached.
 */
#include "widgets/FCLSIVSlider.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSIBillboard.h"

namespace {

constexpr const char* kVSliderBackgroundCaption = "FCLSIVSlider - background()";
// Column 0 is the composed track an enabled slider shows, column 1 the enabled look, column 2 the
// disabled look.
constexpr int kVSliderColumns = 3;

// The top bit tells that the key is down at this moment; the mask drops the other bits of the
// answer.
bool vsliderKeyHeld(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

// Done here, while this class's overrides and members still exist: a virtual call from a base
// destructor would no longer reach them.
FCLSIVSlider::~FCLSIVSlider() { releaseFromLayer(); }

bool FCLSIVSlider::create(int width, int height, int value, int min, int max, int minX, int minY, int maxX, int maxY,
                          const char* knobFile, int frameCount, int hotY, int knobKey) {
    deleteBackground();
    minEnd_ = FCPoint(minX, minY);
    maxEnd_ = FCPoint(maxX, maxY);
    setSize(width, height);
    // Goes before the range, because placing the value needs the end rectangles made here. A
    // failed load does not stop the setup: range and value are still set, with a knob of no size.
    const bool loaded = loadKnob(knobFile, frameCount, hotY, knobKey);
    track_.resetPixelLimits();
    setRange(min, max, value, false);
    return loaded;
}

bool FCLSIVSlider::loadKnob(const char* fileName, int frameCount, int hotY, int knobKey) {
    FCVSurface picture;
    // A layout without a knob picture names it as an empty text: no knob.
    if (fileName != nullptr) picture.loadFile(*fileName != '\0' ? fileName : nullptr, nullptr, 0);
    // The height is tested only against 0 because it can be negative; its sign is dropped below.
    const bool loaded = picture.getWidth() > 0 && picture.getHeight() != 0;
    knob_ = std::move(picture);
    // A picture 60 wide with 3 frames gives a knob 20 wide; a count of 0 gives one 60 wide.
    setKnobShape(knob_.getWidth() / std::max(frameCount, 1), std::abs(knob_.getHeight()), hotY, knobKey);
    computeEnds();
    return loaded;
}

// Only stores the shape. computeEnds has to run afterwards, or the end rectangles keep the old
// size.
void FCLSIVSlider::setKnobShape(int width, int height, int hotY, int key) {
    knobWidth_ = width;
    knobHeight_ = height;
    hotY_ = hotY;
    knobKey_ = key;
}

// The max end is given by its bottom, so the knob's height is taken off to get its top. With min y
// 10, max y 110 and a knob 20 high, the tops are 10 and 90, and the knob travels 80 pixels.
void FCLSIVSlider::computeEnds() {
    minEndRect_ = FCRect(minEnd_.x, minEnd_.y, minEnd_.x + knobWidth_, minEnd_.y + knobHeight_);
    maxEndRect_ = FCRect(maxEnd_.x, maxEnd_.y - knobHeight_, maxEnd_.x + knobWidth_, maxEnd_.y);
    track_.setEnds(minEndRect_.getTop(), maxEndRect_.getTop());
}

// The track needs the new range first, since moveKnob converts the value with it.
void FCLSIVSlider::setRange(int first, int second, int value, bool redraw) {
    track_.setRange(first, second);
    moveKnob(value, redraw);
}

// At the ends the prepared rectangles are taken whole. Between them the left edge comes from the
// min end, so a different x at the max end counts only once the knob is placed there.
void FCLSIVSlider::placeKnob(int position) {
    int lead = 0;
    switch (track_.place(position, lead)) {
    case FCLSISliderTrack::Place::MinEnd: knobRect_ = minEndRect_; break;
    case FCLSISliderTrack::Place::MaxEnd: knobRect_ = maxEndRect_; break;
    case FCLSISliderTrack::Place::Between:
        knobRect_ = FCRect(minEndRect_.getLeft(), lead, minEndRect_.getLeft() + knobWidth_, lead + knobHeight_);
        break;
    }
}

void FCLSIVSlider::moveKnob(int value, bool redraw) {
    placeKnob(track_.valueToPosition(value));
    if (redraw && attachedAndShown()) onShow(getLayer(), isEnabled());
}

void FCLSIVSlider::setLowLimit(int value) {
    // The knob is placed again only when the track answers that the new limit calls for it.
    if (track_.setLowLimit(value)) placeKnob(track_.getPosition());
    rebuildBackground();
}

void FCLSIVSlider::setHighLimit(int value) {
    if (track_.setHighLimit(value)) placeKnob(track_.getPosition());
    rebuildBackground();
}

int FCLSIVSlider::addValue(int delta, bool redraw) {
    // Added in 64 bits and then clamped, so INT_MAX + 1 stays INT_MAX instead of overflowing.
    const long long value = static_cast<long long>(getValue()) + delta;
    moveKnob(static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)), false);
    if (redraw && attachedAndShown()) onShow(getLayer(), isEnabled());
    return track_.getPosition();
}

// From item to layer coordinates: with the item at (100, 50), a knob at (0, 10) lands at (100,
// 60).
FCRect FCLSIVSlider::toLayer(const FCRect& rect) const {
    FCRect moved = rect;
    moved.offset(FCLayerSelectItem::getRect().getLeft(), FCLayerSelectItem::getRect().getTop());
    return moved;
}

// ---- Track background ----

void FCLSIVSlider::background(const char* fileName, int key) {
    // An empty name or a picture that does not load returns early, and the track in use stays.
    if (fileName == nullptr || *fileName == '\0') return;
    FCVSurface picture;
    picture.loadFile(fileName, nullptr, 0);
    if (picture.getWidth() <= 0 || picture.getHeight() == 0) return;
    background(picture, key);
}

void FCLSIVSlider::background(const FCVSurface& picture, int key) {
    // A picture 40 wide has columns of 20 and gives a surface 60 wide. The copy starts at x 20,
    // which leaves column 0 free for composeTrack.
    const int a = picture.getWidth() / 2;
    const int height = std::abs(picture.getHeight());
    if (a <= 0 || height <= 0) return;
    std::unique_ptr<FCVSurface> made;
    try {
        made = std::make_unique<FCVSurface>(a * kVSliderColumns, height, 0);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kVSliderBackgroundCaption);
    }
    // A surface without a bitmap counts as out of memory too. At either throw the old background
    // is still in place.
    if (!made->hasBitmap()) throw NotEnoughMemoryException(kVSliderBackgroundCaption);
    made->copyPalette(picture);
    picture.blt(*made, a, 0, 0, 0, picture.getWidth(), height, FCVSurface::kNoKey);
    // The alpha plane moves by the same offset as the picture, so that each value stays with its
    // pixel.
    if (picture.isAlphaEnabled()) {
        made->createAlpha(FCVSurface::kNoKey, picture.isAlphaReady(), 0);
        picture.getAlphaSurface()->blt(*made->getAlphaSurface(), a, 0, 0, 0, picture.getWidth(), height,
                                       FCVSurface::kNoKey);
    }
    // After the shift, pixel (a, 0) is the source's top-left pixel, so this must follow the copy.
    if (key == -1) key = made->getPixel(a, 0);
    background_ = std::move(made);
    backgroundKey_ = key;
    rebuildBackground();
}

void FCLSIVSlider::rebuildBackground() {
    if (background_ == nullptr) return;
    composeTrack();
    if (attachedAndShown()) onShow(getLayer(), isEnabled());
}

// Builds column 0 from an empty fill each time; otherwise a limit that is widened would leave its
// old disabled rows behind.
void FCLSIVSlider::composeTrack() {
    if (background_ == nullptr) return;
    FCVSurface& bg = *background_;
    FCVSurface* alpha = bg.isAlphaEnabled() ? bg.getAlphaSurface() : nullptr;
    const int a = bg.getWidth() / kVSliderColumns;
    const int height = std::abs(bg.getHeight());
    // Without a layer, or with a negative answer from it, colour 0 is used.
    const int colour = getLayer() != nullptr ? std::max(getLayer()->transparentColor(false), 0) : 0;
    const FCRect column0(0, 0, a, height);
    bg.fill(colour, &column0);
    if (alpha != nullptr) alpha->fill(0, &column0);
    // Copies rows of the column at sx over column 0. Pixels in the key colour are left out, so
    // what lies beneath shows through; the alpha rows are copied whole.
    const auto copy = [&](int sx, int y, int h) {
        bg.blt(bg, 0, y, sx, y, a, h, backgroundKey_);
        if (alpha != nullptr) alpha->blt(*alpha, 0, y, sx, y, a, h, FCVSurface::kNoKey);
    };
    copy(a, 0, height);
    // The track the knob's hot spot cannot reach takes the disabled look.
    if (track_.getLowLimitLead() != track_.getMinLead()) copy(2 * a, 0, track_.getLowLimitLead() + hotY_);
    // With a hot y of 8, a low limit at lead 40 takes rows 0 to 47 and a high limit at lead 70
    // takes row 78 to the bottom.
    if (track_.getHighLimitLead() != track_.getMaxLead()) {
        const int from = std::max(track_.getHighLimitLead() + hotY_, 0);
        copy(2 * a, from, height - from);
    }
}

void FCLSIVSlider::drawBackground(FCLayerSurface* layer, int x, int y, int w, int h) {
    if (background_ == nullptr) return;
    UxLayerSurface& target = layer->getSurface();
    const int a = background_->getWidth() / kVSliderColumns;
    // Keeps the copy inside one column: with columns of 20, x 15 and w 10, only 5 pixels are
    // drawn.
    w = std::min(w, a - x);
    const int dx = FCLayerSelectItem::getRect().getLeft() + x;
    const int dy = FCLayerSelectItem::getRect().getTop() + y;
    const bool enabled = isEnabled();
    // The disabled look is copied with its key, which leaves pixels out; without the erase, old
    // pixels would show there.
    if (!enabled && backgroundKey_ != -2) eraseArea(nullptr);
    const int sx = enabled ? x : x + 2 * a;
    background_->blt(target, dx, dy, sx, y, w, h, enabled ? FCVSurface::kNoKey : backgroundKey_);
    if (background_->isAlphaEnabled() && target.hasActiveAlpha()) {
        background_->getAlphaSurface()->blt(*target.alphaSurface(), dx, dy, sx, y, w, h, FCVSurface::kNoKey);
    }
}

// The old knob comes in item coordinates: drawBackground takes it like that, while erasing needs
// it moved to the layer.
void FCLSIVSlider::restoreBackground(FCLayerSurface* layer, const FCRect& oldKnob) {
    if (background_ == nullptr) {
        const FCRect area = toLayer(oldKnob);
        eraseArea(&area);
        // The knob made its place opaque on a layer with an alpha plane:
        // the place is clear again, as it was before the knob came.
        if (layer->getSurface().hasActiveAlpha()) layer->getSurface().fillAlpha(0, &area);
        return;
    }
    drawBackground(layer, oldKnob.getLeft(), oldKnob.getTop(), oldKnob.getWidth(), oldKnob.getHeight());
}

// ---- Knob ----

void FCLSIVSlider::drawKnob(FCLayerSurface* layer) { drawKnobFrame(layer, 0); }

void FCLSIVSlider::drawKnobFrame(FCLayerSurface* layer, int frame) {
    UxLayerSurface& target = layer->getSurface();
    const FCRect place = toLayer(knobRect_);
    const int w = knobRect_.getWidth();
    const int h = knobRect_.getHeight();
    const int sx = frame * knobWidth_;
    if (w > 0 && h > 0 && knob_.hasBitmap()) {
        // Blending needs alpha on both sides, the knob's and the layer's; otherwise the colour key
        // cuts the knob out.
        if (knob_.isAlphaEnabled() && target.hasActiveAlpha()) {
            if (UxLayerVSurface8* target8 = target.surface8()) {
                FCLSIBillboard::alphaBlit(knob_, *target8, place.getLeft(), place.getTop(), sx, 0, w, h);
            } else if (UxLayerVSurface24* target24 = target.surface24()) {
                knob_.blt(*static_cast<FCVSurface24*>(target24), place.getLeft(), place.getTop(), sx, 0, w, h);
            }
            knob_.addAlphaTo(*target.alphaSurface(), place.getLeft(), place.getTop(), sx, 0, w, h);
        } else {
            knob_.blt(target, place.getLeft(), place.getTop(), sx, 0, w, h, knobKey_);
        }
    }
    // The number is drawn only with a digit sheet. It invalidates its own rectangle, because
    // onMove reports only the knob's old and new places.
    if (getDigits().getSheet() == nullptr) return;
    FCLSINumber::draw(getValue(), target);
    FCRect number;
    if (FCLSINumber::getRect(number)) layer->invalidate(&number);
}

void FCLSIVSlider2::drawKnob(FCLayerSurface* layer) {
    // A picture 40 wide with a knob 20 wide has the second frame. The width test keeps an empty
    // knob from passing, as 0 >= 0 would.
    const bool secondFrame = getKnobWidth() > 0 && getKnob().getWidth() >= 2 * getKnobWidth();
    drawKnobFrame(layer, !isEnabled() && secondFrame ? 1 : 0);
}

// ---- Events ----

int FCLSIVSlider::onShow(FCLayerSurface* layer, bool /*enabled*/) {
    // Showing, enabling and disabling come from the scenario without the
    // layer's lock: the owner's viewport lock keeps a composition from
    // reading the picture while the slider is drawn again.
    FCLockPtr hold(layer->getOwnerLock());
    // The ground is laid first and the knob drawn over it. The look follows isEnabled(), not the
    // argument.
    if (background_ != nullptr) {
        drawBackground(layer, 0, 0, FCLayerSelectItem::getRect().getWidth(), FCLayerSelectItem::getRect().getHeight());
    } else {
        eraseArea(nullptr);
    }
    drawKnob(layer);
    invalidateArea();
    return 1;
}

int FCLSIVSlider::onHide(FCLayerSurface* layer, bool /*enabled*/) {
    FCLockPtr hold(layer->getOwnerLock());
    eraseArea(nullptr);
    invalidateArea();
    return 1;
}

int FCLSIVSlider::onEnable(FCLayerSurface* layer, bool shown) {
    if (shown) onShow(layer, true);
    return 1;
}

int FCLSIVSlider::onDisable(FCLayerSurface* layer, bool shown) {
    if (shown) onShow(layer, false);
    return 1;
}

int FCLSIVSlider::onFocus(FCLayerSurface* /*layer*/) { return 1; }
void FCLSIVSlider::onUnfocus(FCLayerSurface* /*layer*/) {}
// A track given before the attach was composed without the layer's clear
// colour: composed again for this layer, before the first show draws it.
void FCLSIVSlider::onAttach(FCLayerSurface* /*layer*/) { composeTrack(); }
void FCLSIVSlider::onDetach(FCLayerSurface* /*layer*/) {}

void FCLSIVSlider::jumpTo(FCLayerSurface* layer, int y) {
    // The input wait forwards the press without the layer's lock: the
    // owner's viewport lock keeps a composition, or a reader of the value,
    // out while the knob moves.
    FCLockPtr hold(layer->getOwnerLock());
    int lead = knobRect_.getTop();
    bool held = false;
    // The distance that brings the hot spot to the pointer: with the knob's top at 30, hot y 8 and
    // the pointer at 58, it is 58 - 8 - 30 = 20.
    const int position = track_.pointerToPosition(lead, y - hotY_ - knobRect_.getTop(), held);
    placeKnob(position);
    // onShow takes the owner's lock again while it is held here, so one thread must be able to
    // enter it twice.
    if (attachedAndShown()) onShow(getLayer(), isEnabled());
}

void FCLSIVSlider::startDrag(FCLayerSurface* layer, int x, int y) {
    lastPointer_ = FCPoint(x, y);
    // The exchange lets only the first press capture the pointer; a further one during a drag just
    // moves the reference point.
    if (dragging_.exchange(1) == 0) layer->captureSelectItem(getIndex());
}

int FCLSIVSlider::onClick(FCLayerSurface* layer, int x, int y) {
    toLocal(x, y);
    if (!knobRect_.containsPoint(x, y)) jumpTo(layer, y);
    // Tested again after the jump: limits, snapping or an x beside the track can leave the knob
    // away from the pointer. Then no drag starts.
    if (!knobRect_.containsPoint(x, y)) return 1;
    startDrag(layer, x, y);
    return 0;
}

int FCLSIVSlider::onMove(FCLayerSurface* layer, int x, int y) {
    if (dragging_.load() != 1 || !isEnabled() || !isShown()) return 0;
    toLocal(x, y);
    if (y == lastPointer_.y) return 0;
    const int oldPosition = track_.getPosition();
    const FCRect oldKnob = knobRect_;
    int lead = knobRect_.getTop();
    bool held = false;
    const int position = track_.pointerToPosition(lead, y - lastPointer_.y, held);
    // lastPointer_ stays as it was, so small moves add up: two moves of 3 pixels count as 3, then
    // 6, until a new position is reached.
    if (position == oldPosition) return 0;
    {
        // Under the owner's viewport lock, as a press (jumpTo).
        FCLockPtr hold(layer->getOwnerLock());
        placeKnob(position);
        // The next step is measured from the knob's snapped place.
        lastPointer_ = FCPoint(knobRect_.getLeft(), knobRect_.getTop() + hotY_);
        // The old place is restored before the knob is drawn, since the two places can overlap.
        restoreBackground(layer, oldKnob);
        drawKnob(layer);
        FCRect changed = toLayer(oldKnob);
        changed.unite(toLayer(knobRect_));
        layer->invalidate(&changed);
    }
    // Called after the block has let go of its lock, and only when the position has changed.
    FCLSIMoveCallback::call(0, track_.getRange(), track_.getPosition(), oldPosition);
    return 1;
}

int FCLSIVSlider::onRelease(FCLayerSurface* /*layer*/) {
    dragging_.store(0);
    return 1;
}

int FCLSIVSlider::onKey(int key) {
    if (key != kUpKey && key != kDownKey) return 0;
    // A 0 means the key was not used; with this flag set, arrows count only while Ctrl is down.
    if ((track_.getFlags() & kCtrlKeys) != 0 && !vsliderKeyHeld(pf::VK_CONTROL)) return 0;
    const int step = vsliderKeyHeld(pf::VK_SHIFT) ? track_.getPageStep() : 1;
    // At the limit in the arrow's direction the key still counts as used, but nothing is drawn.
    if (key == kUpKey ? track_.getLowLimit() >= track_.getPosition()
                      : track_.getPosition() >= track_.getHighLimit()) {
        return 1;
    }
    // The knob moves the arrow's way; a reversed slider's value the other.
    const int delta = (key == kUpKey) != track_.isReversed() ? -step : step;
    // With Shift and a page step of 10, Up takes value 50 to 40, or to 60 on a reversed slider.
    addValue(delta, true);
    return 1;
}
