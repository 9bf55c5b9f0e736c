/*
 * Draws a segmented bar from a picture with one row per level, and turns a click's position into a
 * level and a level into a value. The level is what is stored: values are worked out from it on
 * request, and a value set from outside is first reduced to a level. One of the create methods has
 * to come first, since the item's size and range follow from the picture and the level count. The
 * event handlers then choose the column, while the current level chooses the row.
 */
#include "widgets/FCLSILevelPanel.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/FCLock.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"

// Leaves the layer in this body, while the picture still exists and virtual calls still reach this
// class.
FCLSILevelPanel::~FCLSILevelPanel() { releaseFromLayer(); }

bool FCLSILevelPanel::create(const char* fileName, int levelCount, int firstLevel, int min, int max) {
    if (fileName == nullptr) return false;
    FCVSurface picture;
    picture.loadFile(fileName, nullptr, 0);
    // A negative height passes, as setUp takes its absolute value; image_ is replaced only after
    // this test.
    if (picture.getWidth() <= 0 || picture.getHeight() == 0) return false;
    image_ = std::move(picture);
    setUp(levelCount, firstLevel, min, max);
    return true;
}

void FCLSILevelPanel::create(const FCVSurface& picture, int levelCount, int firstLevel, int min, int max) {
    image_ = picture;
    setUp(levelCount, firstLevel, min, max);
}

// Needs image_ set beforehand. A count of at least 1 keeps the clamp and the divisions valid; a
// 300 × 100 picture with 5 levels gives an item of 100 × 20.
void FCLSILevelPanel::setUp(int levelCount, int firstLevel, int min, int max) {
    levelCount_ = std::max(levelCount, 1);
    level_ = std::clamp(firstLevel, 0, levelCount_ - 1);
    if (min != 0 || max != 0) {
        range_.set(min, max);
    } else {
        range_.set(0, levelCount_ - 1);
    }
    setSize(image_.getWidth() / kColumns, std::abs(image_.getHeight()) / levelCount_);
}

bool FCLSILevelPanel::setLevel(int level) {
    const int clamped = std::clamp(level, 0, levelCount_ - 1);
    const bool changed = clamped != level_;
    level_ = clamped;
    return changed;
}

// Rounds up where valueToLevel rounds down, so a level survives the round trip when the range
// spans at least levelCount_ − 1. With 5 levels over 0..10, level 1 gives 10 / 4 = 2 remainder 2,
// hence 3, and 3 × 4 / 10 leads back to 1.
int FCLSILevelPanel::levelToValue(int level) {
    const int min = range_.getMin();
    if (levelCount_ <= 1) return min;
    const long long l = std::clamp(level, 0, levelCount_ - 1);
    const long long p = l * (static_cast<long long>(range_.getMax()) - min);
    const long long q = p / (levelCount_ - 1);
    const long long r = p % (levelCount_ - 1);
    return static_cast<int>(min + q + (r != 0 ? 1 : 0));
}

int FCLSILevelPanel::valueToLevel(int value) const {
    const long long min = range_.getMin();
    const long long max = range_.getMax();
    if (max == min) return 0;
    const long long v = range_.clamped(value);
    return static_cast<int>((v - min) * (levelCount_ - 1) / (max - min));
}

void FCLSILevelPanel::setValue(int value, bool redraw) { setState(valueToLevel(value), redraw); }

// The sum is clamped in 64 bits and then falls to a level, so a small step can change nothing:
// with 5 levels over 0..100, 25 + 10 = 35 is still level 1 and the answer stays 25.
int FCLSILevelPanel::addValue(int delta, bool redraw) {
    setValue(static_cast<int>(std::clamp(static_cast<long long>(getValue()) + delta,
                                         static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX))),
             redraw);
    return getValue();
}

bool FCLSILevelPanel::setState(int state, bool redraw) {
    const int level = resolveStateCode(state, level_, levelCount_);
    if (level < 0) return false;
    level_ = level;
    if (redraw && getLayer() != nullptr) onShow(getLayer(), isEnabled());
    return true;
}

void FCLSILevelPanel::drawColumn(FCLayerSurface* layer, int column) {
    // Focus and unfocus come from the input wait without the layer's lock:
    // the owner's viewport lock keeps a composition from reading the
    // picture while the column goes down.
    FCLockPtr hold(layer->getOwnerLock());
    UxLayerSurface& target = layer->getSurface();
    const int w = getRect().getWidth();
    const int h = getRect().getHeight();
    const int x = getRect().getLeft();
    const int y = getRect().getTop();
    const int sx = column * w;
    const int sy = level_ * h;
    image_.blt(target, x, y, sx, sy, w, h, FCVSurface::kNoKey);
    if (image_.isAlphaEnabled() && target.hasActiveAlpha()) {
        image_.getAlphaSurface()->blt(*target.alphaSurface(), x, y, sx, sy, w, h, FCVSurface::kNoKey);
    }
}

int FCLSILevelPanel::onShow(FCLayerSurface* layer, bool enabled) {
    drawColumn(layer, enabled ? kNormalColumn : kDisabledColumn);
    invalidateArea();
    return 1;
}

int FCLSILevelPanel::onHide(FCLayerSurface*, bool) {
    eraseArea(nullptr);
    invalidateArea();
    clearMessage();
    clearFocused();
    return 1;
}

int FCLSILevelPanel::onEnable(FCLayerSurface* layer, bool shown) {
    applyEnableLevel();
    if (shown) {
        onShow(layer, true);
        clearMessage();
    }
    return 1;
}

int FCLSILevelPanel::onDisable(FCLayerSurface* layer, bool shown) {
    applyDisableLevel();
    if (shown) {
        onShow(layer, false);
        clearMessage();
    }
    clearFocused();
    return 1;
}

int FCLSILevelPanel::onFocus(FCLayerSurface* layer) {
    play(kFocusSound);
    applyFocusLevel();
    drawColumn(layer, kFocusColumn);
    invalidateArea();
    showMessage(false);
    setFocused();
    return reportsFocus() ? 0 : 1;
}

void FCLSILevelPanel::onUnfocus(FCLayerSurface* layer) {
    play(kUnfocusSound);
    applyUnfocusLevel();
    onShow(layer, true);
    clearMessage();
    clearFocused();
}

int FCLSILevelPanel::onClick(FCLayerSurface* layer, int x, int y) {
    if (!isClickInert()) play(kClickSound);
    toLocal(x, y);
    const int width = getRect().getWidth();
    if (width > 0) {
        // The press sets the level that readers take under the viewport
        // lock: the level and its column under it too.
        FCLockPtr hold(layer->getOwnerLock());
        // Splits the width evenly: with 5 levels over 100 pixels, x = 45 gives 225 / 100 = 2.
        // setLevel clamps places outside the item.
        if (setLevel(static_cast<int>(static_cast<long long>(levelCount_) * x / width))) {
            // Takes the owner's lock a second time in this thread, so that lock must allow
            // nesting. onShow would paint the normal column instead.
            drawColumn(layer, kFocusColumn);
            invalidateArea();
        }
    }
    return isClickInert() ? 0 : 1;
}

void FCLSILevelPanel::onDetach(FCLayerSurface*) { unbindMessage(); }
