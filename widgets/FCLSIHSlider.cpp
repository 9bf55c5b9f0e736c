/*
 * Moves a knob along a horizontal track and turns values, pointer moves and arrow keys into a
 * place for it. These ways of moving it meet in placeKnob, the one method that sets knobRect_:
 * track_ holds the position inside the limits and says where the knob goes. Rectangles are kept in
 * item coordinates, and toLayer shifts them just before drawing. A move saves the old rectangle,
 * places the knob, restores the track under the old place and draws the knob, in that order. A
 * press sets dragging_ and lastPointer_, which onMove follows until onRelease clears the word.
 */
#include "widgets/FCLSIHSlider.h"

#include <algorithm>
#include <climits>

#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSISliderDraw.h"

namespace {

constexpr const char* kHSliderBackgroundCaption = "FCLSIHSlider - background()";

// The high bit says that the key is down now; the low bit, which can tell of an earlier press, is
// masked out.
bool hsliderKeyHeld(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

// Done here, while the members and this class's overrides still exist; from a base destructor a
// virtual call would no longer reach them.
FCLSIHSlider::~FCLSIHSlider() { releaseFromLayer(); }

bool FCLSIHSlider::create(int width, int height, int value, int min, int max, int minX, int minY, int maxX, int maxY,
                          const char* knobFile, int frameCount, int hotX, int knobKey) {
    deleteBackground();
    // The end points come before the knob, since loadKnob computes the end rectangles from them,
    // and setRange comes last, since it places the knob on those rectangles. A failed load does
    // not stop the steps, so range and value are set even without a knob picture.
    minEnd_ = FCPoint(minX, minY);
    maxEnd_ = FCPoint(maxX, maxY);
    setSize(width, height);
    const bool loaded = loadKnob(knobFile, frameCount, hotX, knobKey);
    track_.resetPixelLimits();
    setRange(min, max, value, false);
    return loaded;
}

bool FCLSIHSlider::loadKnob(const char* fileName, int frameCount, int hotX, int knobKey) {
    UxLayerSurface picture;
    const bool loaded = fileName != nullptr && picture.load(UxLayerSurface::kAutomatic, fileName, 0, 0, nullptr);
    loadKnob(picture, frameCount, hotX, knobKey);
    return loaded;
}

void FCLSIHSlider::loadKnob(const UxLayerSurface& picture, int frameCount, int hotX, int knobKey) {
    knob_.assign(picture);
    frameCount_ = std::max(frameCount, 1);
    // Columns left over by the division belong to no frame: a strip 100 wide with 3 frames gives
    // frames of 33, and column 99 is not used. knobRect_ keeps its old place and size until the
    // next placeKnob.
    knobWidth_ = knob_.width() / frameCount_;
    knobHeight_ = knob_.height();
    hotX_ = hotX;
    knobKey_ = knobKey;
    computeEnds();
}

// The min end is fixed by its left edge and the max end by its right, so the knob's width shortens
// the travel: with x ends 10 and 210 and a knob 20 wide, the left edge runs from 10 to 190.
void FCLSIHSlider::computeEnds() {
    minEndRect_ = FCRect(minEnd_.x, minEnd_.y, minEnd_.x + knobWidth_, minEnd_.y + knobHeight_);
    maxEndRect_ = FCRect(maxEnd_.x - knobWidth_, maxEnd_.y, maxEnd_.x, maxEnd_.y + knobHeight_);
    track_.setEnds(minEndRect_.getLeft(), maxEndRect_.getLeft());
}

void FCLSIHSlider::setRange(int first, int second, int value, bool redraw) {
    track_.setRange(first, second);
    moveKnob(value, redraw);
}

void FCLSIHSlider::placeKnob(int position) {
    int lead = 0;
    switch (track_.place(position, lead)) {
    case FCLSISliderTrack::Place::MinEnd: knobRect_ = minEndRect_; break;
    case FCLSISliderTrack::Place::MaxEnd: knobRect_ = maxEndRect_; break;
    case FCLSISliderTrack::Place::Between:
        // Between the ends the knob stays at the min end's height; the max end's own y counts only
        // when the knob rests there.
        knobRect_ = FCRect(lead, minEndRect_.getTop(), lead + knobWidth_, minEndRect_.getTop() + knobHeight_);
        break;
    }
}

void FCLSIHSlider::moveKnob(int value, bool redraw) {
    const FCRect old = knobRect_;
    placeKnob(track_.valueToPosition(value));
    // Several values can share one pixel place, so the rectangles are compared and not the values.
    if (redraw && attachedAndShown() && knobRect_ != old) {
        restoreBackground(getLayer(), old);
        FCLayerSelectItem::redraw();
    }
}

void FCLSIHSlider::setLowLimit(int value) {
    if (track_.setLowLimit(value)) placeKnob(track_.getPosition());
    // Composed again even when the knob stays put, since the disabled stretch of band 0 depends on
    // the limit itself.
    rebuildBackground();
}

void FCLSIHSlider::setHighLimit(int value) {
    if (track_.setHighLimit(value)) placeKnob(track_.getPosition());
    rebuildBackground();
}

int FCLSIHSlider::addValue(int delta, bool redraw) {
    // Summed in 64 bits, so that 2147483647 + 1 is clamped to the largest int and does not
    // overflow; the track then holds the result inside the limits.
    const long long value = static_cast<long long>(getValue()) + delta;
    moveKnob(static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)), false);
    // Drawn in full even when the knob's rectangle is unchanged, which moveKnob would skip, so the
    // number beside it is renewed as well.
    if (redraw && attachedAndShown()) onShow(getLayer(), isEnabled());
    return track_.getPosition();
}

FCRect FCLSIHSlider::toLayer(const FCRect& rect) const {
    FCRect moved = rect;
    moved.offset(FCLayerSelectItem::getRect().getLeft(), FCLayerSelectItem::getRect().getTop());
    return moved;
}

int FCLSIHSlider::bandHeight(int bands) const {
    return background_ != nullptr ? background_->height() / bands : 0;
}

// ---- Track background ----

void FCLSIHSlider::background(const char* fileName, int key) {
    UxLayerSurface picture;
    if (fileName == nullptr || !picture.load(UxLayerSurface::kAutomatic, fileName, 0, 0, nullptr)) return;
    background(picture, key);
}

// The picture goes in below an empty band 0: one of 200 × 40 gives a background of 200 × 60, with
// the enabled track in rows 20 to 39 and the disabled one in rows 40 to 59. It is copied without
// the key, because the key is applied later, when band 0 is composed or the disabled band drawn.
void FCLSIHSlider::background(const UxLayerSurface& picture, int key) {
    const int width = picture.width();
    const int half = picture.height() / 2;
    if (width <= 0 || half <= 0) return;
    const int kind = getLayer() != nullptr ? getLayer()->getSurface().getKind() : picture.getKind();
    auto made = std::make_unique<UxLayerSurface>();
    made->create(kind, width, half * 3, nullptr);
    if (made->getKind() == UxLayerSurface::kEmpty) throw NotEnoughMemoryException(kHSliderBackgroundCaption);
    if (picture.surface8() != nullptr) made->setPaletteFromLayer(picture, 0, 256);
    FCLSISliderDraw::copyBlock(picture, *made, 0, half, 0, 0, width, picture.height(), FCVSurface::kNoKey);
    if (picture.hasActiveAlpha()) {
        made->createAlpha(FCVSurface::kNoKey, picture.alphaMode() == 2, 0);
        if (!made->hasActiveAlpha()) throw NotEnoughMemoryException(kHSliderBackgroundCaption);
        FCLSISliderDraw::copyAlphaBlock(picture, *made, 0, half, 0, 0, width, picture.height());
    }
    if (key == -1) {
        // The picture's top-left colour, as the background holds it.
        const pf::DWORD corner = made->getPixel(0, half);
        // An 8-bit background gives a palette index. Otherwise the high byte is cut off, so
        // 0xFF102030 becomes 0x102030 and cannot turn into a negative key.
        key = made->getKind() == UxLayerSurface::k8Bit ? static_cast<int>(corner) : static_cast<int>(corner & 0xFFFFFF);
    }
    // Handed over only when complete: an exception above leaves the former background and key in
    // place.
    background_ = std::move(made);
    backgroundKey_ = key;
    rebuildBackground();
}

void FCLSIHSlider::rebuildBackground() {
    if (background_ == nullptr) return;
    UxLayerSurface& bg = *background_;
    const int a = bandHeight(3);
    const int width = bg.width();
    const int colour = getLayer() != nullptr ? std::max(getLayer()->transparentColor(false), 0) : 0;
    const FCRect band0(0, 0, width, a);
    // The fill wipes the former composition, so a stretch that a moved limit has opened loses its
    // disabled look. It also shows through where the enabled band has the key colour.
    bg.fill(static_cast<pf::DWORD>(colour), &band0, nullptr);
    FCLSISliderDraw::copyBlock(bg, bg, 0, 0, 0, a, width, a, backgroundKey_);
    FCLSISliderDraw::copyAlphaBlock(bg, bg, 0, 0, 0, a, width, a);
    // The track the knob's hot spot cannot reach takes the disabled look.
    const int minLead = track_.getMinLead();
    const int maxLead = track_.getMaxLead();
    if (track_.getLowLimitLead() != minLead) {
        // Limits are kept as left edges of the knob, so the hot spot is added: with hot x 8 and a
        // low limit at 50, columns 0 to 57 look disabled. With a high limit at 150 it is column
        // 158 and those right of it.
        const int w = std::min(hotX_ + track_.getLowLimitLead(), width);
        FCLSISliderDraw::copyBlock(bg, bg, 0, 0, 0, 2 * a, w, a, backgroundKey_);
        FCLSISliderDraw::copyAlphaBlock(bg, bg, 0, 0, 0, 2 * a, w, a);
    }
    if (track_.getHighLimitLead() != maxLead) {
        const int from = std::max(track_.getHighLimitLead() + hotX_, 0);
        FCLSISliderDraw::copyBlock(bg, bg, from, 0, from, 2 * a, width - from, a, backgroundKey_);
        FCLSISliderDraw::copyAlphaBlock(bg, bg, from, 0, from, 2 * a, width - from, a);
    }
    if (attachedAndShown()) onShow(getLayer(), isEnabled());
}

void FCLSIHSlider::drawBackground(FCLayerSurface* layer, int x, int y, int w, int h) {
    if (background_ == nullptr) return;
    UxLayerSurface& target = layer->getSurface();
    const int a = bandHeight(3);
    // A block that reaches below the band would read rows of the next one.
    h = std::min(h, a - y);
    const int dx = FCLayerSelectItem::getRect().getLeft() + x;
    const int dy = FCLayerSelectItem::getRect().getTop() + y;
    if (isEnabled()) {
        FCLSISliderDraw::copyBlock(*background_, target, dx, dy, x, y, w, h, FCVSurface::kNoKey);
        FCLSISliderDraw::copyAlphaBlock(*background_, target, dx, dy, x, y, w, h);
        return;
    }
    // The keyed copy leaves gaps, so what was there before must go first. This clears the whole
    // item and not just the block, which is why moveKnob and onClick draw the slider in full
    // afterwards.
    if (backgroundKey_ != -2) eraseArea(nullptr);
    FCLSISliderDraw::copyBlock(*background_, target, dx, dy, x, y + 2 * a, w, h, backgroundKey_);
    FCLSISliderDraw::copyAlphaBlock(*background_, target, dx, dy, x, y + 2 * a, w, h);
}

void FCLSIHSlider::restoreBackground(FCLayerSurface* layer, const FCRect& oldKnob) {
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

void FCLSIHSlider::drawKnob(FCLayerSurface* layer) { drawKnobFrame(layer, 0); }

// The target's depth chooses the path, and the knob's alpha plane chooses between mixing and a
// keyed copy. The frame is not checked against the frame count, so the caller must ask for one
// that exists.
void FCLSIHSlider::drawKnobFrame(FCLayerSurface* layer, int frame) {
    UxLayerSurface& target = layer->getSurface();
    const int w = knobWidth_;
    const int h = knobHeight_;
    const int sx = frame * knobWidth_;
    const FCRect place = toLayer(knobRect_);
    const int dx = place.getLeft();
    const int dy = place.getTop();
    if (w > 0 && h > 0 && knob_.getKind() != UxLayerSurface::kEmpty) {
        if (UxLayerVSurface8* target8 = target.surface8()) {
            // A 32-bit knob is drawn from an 8-bit copy.
            UxLayerSurface converted;
            const UxLayerSurface* source = &knob_;
            if (UxLayerVSurface24* knob24 = knob_.surface24()) {
                converted.create(UxLayerSurface::k8Bit, knob_.width(), knob_.height(), nullptr);
                if (converted.surface8() == nullptr) return;
                // The whole strip is converted, not just one frame, so sx means the same column in
                // the copy as in the knob.
                knob24->copyTo8(*converted.surface8(), 0, 0, 0, 0, knob_.width(), knob_.height());
                if (knob_.hasActiveAlpha()) {
                    converted.createAlpha(FCVSurface::kNoKey, true, 0);
                    FCLSISliderDraw::copyAlphaBlock(knob_, converted, 0, 0, 0, 0, knob_.width(), knob_.height());
                }
                source = &converted;
            }
            FCVSurface& knob8 = *source->surface8();
            if (!source->hasActiveAlpha()) {
                knob8.bltOpaque(target, dx, dy, sx, 0, w, h, knobKey_);
                if (target.hasActiveAlpha()) {
                    const FCRect full(dx, dy, dx + w, dy + h);
                    target.fillAlpha(255, &full);
                }
            } else {
                FCLSIBillboard::alphaBlit(knob8, *target8, dx, dy, sx, 0, w, h);
                if (target.hasActiveAlpha()) knob8.addAlphaTo(*target.alphaSurface(), dx, dy, sx, 0, w, h);
            }
        } else if (UxLayerVSurface24* target24 = target.surface24()) {
            if (knob_.hasActiveAlpha()) {
                knob_.blend(*static_cast<FCVSurface24*>(target24), dx, dy, sx, 0, w, h, 16, knobKey_);
                if (target.hasActiveAlpha()) knob_.addAlphaTo(*target.alphaSurface(), dx, dy, sx, 0, w, h);
            } else {
                FCLSISliderDraw::copyBlock(knob_, target, dx, dy, sx, 0, w, h, knobKey_);
                if (target.hasActiveAlpha()) {
                    const FCRect full(dx, dy, dx + w, dy + h);
                    target.fillAlpha(255, &full);
                }
            }
        }
    }
    if (getDigits().getSheet() == nullptr) return;
    // Drawn after the knob, so the number lies on top where they meet. It has its own rectangle to
    // invalidate, because it may stand outside the knob's.
    FCLSINumber::draw(getValue(), target);
    FCRect number;
    if (FCLSINumber::getRect(number)) layer->invalidate(&number);
}

void FCLSIHSlider2::drawKnob(FCLayerSurface* layer) {
    // With a single frame, frame 1 would start at the strip's right end, so a disabled knob keeps
    // frame 0.
    drawKnobFrame(layer, !isEnabled() && getFrameCount() > 1 ? 1 : 0);
}

// ---- Events ----

int FCLSIHSlider::onShow(FCLayerSurface* layer, bool /*enabled*/) {
    if (background_ != nullptr) {
        drawBackground(layer, 0, 0, FCLayerSelectItem::getRect().getWidth(), FCLayerSelectItem::getRect().getHeight());
    } else {
        eraseArea(nullptr);
    }
    drawKnob(layer);
    invalidateArea();
    return 1;
}

int FCLSIHSlider::onHide(FCLayerSurface* layer, bool /*enabled*/) {
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
    eraseArea(nullptr);
    invalidateArea();
    return 1;
}

int FCLSIHSlider::onEnable(FCLayerSurface* layer, bool shown) {
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, true);
    }
    // Outside the test for shown, so billboard 1 follows the state of a hidden slider too.
    FCLSIBillboard::show(1, nullptr, 0, 0, 0);
    return 1;
}

int FCLSIHSlider::onDisable(FCLayerSurface* layer, bool shown) {
    if (shown) {
        FCLSIBillboard::hide(0, layer->getOwner());
        clearMessage();
        onShow(layer, false);
    }
    FCLSIBillboard::show(1, nullptr, 0, 0, 1);
    return 1;
}

int FCLSIHSlider::onFocus(FCLayerSurface* layer) {
    showMessage(false);
    FCLSIBillboard::show(0, layer->getOwner(), screenX(), screenY(), 0);
    return 1;
}

void FCLSIHSlider::onUnfocus(FCLayerSurface* layer) {
    FCLSIBillboard::hide(0, layer->getOwner());
    clearMessage();
}

void FCLSIHSlider::onAttach(FCLayerSurface* /*layer*/) {}

void FCLSIHSlider::onDetach(FCLayerSurface* /*layer*/) {
    unbindMessage();
    clear(-1);
}

int FCLSIHSlider::onClick(FCLayerSurface* layer, int x, int y) {
    toLocal(x, y);
    if (!knobRect_.containsPoint(x, y)) {
        // The knob jumps to put its hot spot on the pointer. The input wait
        // forwards the press without the layer's lock: the owner's viewport
        // lock keeps a composition, or a reader of the value, out meanwhile.
        FCLockPtr hold(layer->getOwnerLock());
        const FCRect old = knobRect_;
        int lead = knobRect_.getLeft();
        bool held = false;
        // The step brings the hot spot to the pointer: with the knob at 40, hot x 8 and a press at
        // 100, it is 52, which takes the left edge to 92 unless a limit or the snapping to
        // positions changes it.
        const int position = track_.pointerToPosition(lead, x - hotX_ - knobRect_.getLeft(), held);
        placeKnob(position);
        if (knobRect_ != old) {
            restoreBackground(layer, old);
            if (attachedAndShown()) onShow(layer, isEnabled());
        }
    }
    // Tested again on the new rectangle: a press above or below the knob, or beyond a limit, still
    // misses it and starts no drag.
    if (!knobRect_.containsPoint(x, y)) return 1;
    lastPointer_ = FCPoint(x, y);
    // The exchange makes sure that a further press during a drag does not capture the item a
    // second time.
    if (dragging_.exchange(1) == 0) layer->captureSelectItem(getIndex());
    return 0;
}

int FCLSIHSlider::onMove(FCLayerSurface* layer, int x, int y) {
    if (dragging_.load() != 1 || !isEnabled() || !isShown()) return 0;
    toLocal(x, y);
    if (x == lastPointer_.x) return 0;
    const int oldPosition = track_.getPosition();
    const FCRect oldKnob = knobRect_;
    int lead = knobRect_.getLeft();
    bool held = false;
    const int position = track_.pointerToPosition(lead, x - lastPointer_.x, held);
    // lastPointer_ stays as it is here, so moves too small for a step add up instead of being
    // lost.
    if (position == oldPosition) return 0;
    {
        // Under the owner's viewport lock, as a press (onClick).
        FCLockPtr hold(layer->getOwnerLock());
        placeKnob(position);
        // The next step is measured from the knob's snapped place.
        lastPointer_ = FCPoint(knobRect_.getLeft() + hotX_, knobRect_.getTop());
        // The track comes first, because the old and new places may overlap and it would cover the
        // new knob.
        restoreBackground(layer, oldKnob);
        drawKnob(layer);
        FCRect changed = toLayer(oldKnob);
        changed.unite(toLayer(knobRect_));
        layer->invalidate(&changed);
    }
    // Called after the lock is released, so a slow callback does not hold up a composition. It
    // receives positions, not values.
    FCLSIMoveCallback::call(0, track_.getRange(), track_.getPosition(), oldPosition);
    return 1;
}

int FCLSIHSlider::onRelease(FCLayerSurface* /*layer*/) {
    // A drag step that has already passed its check of the word still runs to its end; the next
    // one stops.
    dragging_.store(0);
    return 1;
}

// Answers 0 for a key that is not the slider's, and 1 for an arrow that it takes, even when the
// knob already stands at the limit. The limits are compared as positions, which grow to the right
// whether or not the range is reversed.
int FCLSIHSlider::onKey(int key) {
    if (key != kLeftKey && key != kRightKey) return 0;
    if ((track_.getFlags() & kCtrlKeys) != 0 && !hsliderKeyHeld(pf::VK_CONTROL)) return 0;
    const int step = hsliderKeyHeld(pf::VK_SHIFT) ? track_.getPageStep() : 1;
    if (key == kLeftKey ? track_.getLowLimit() >= track_.getPosition()
                        : track_.getPosition() >= track_.getHighLimit()) {
        return 1;
    }
    // The knob moves the arrow's way; a reversed slider's value the other.
    const int delta = (key == kLeftKey) != track_.isReversed() ? -step : step;
    // On a range from 100 down to 0 with page step 10, Shift and the left key take 40 to 50. A
    // step past a limit ends on it.
    addValue(delta, true);
    return 1;
}
