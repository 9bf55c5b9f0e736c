// EdCgGeometry: the position editor's clip sizes and places.
#include "devtools/EdCgGeometry.h"

#include <algorithm>

#include "devtools/PinPoint.h"

namespace {

// Takes 64-bit input so that a product such as w * screenH_ is bounded before it is narrowed to
// int. The range is 0 to 262144, four times kMostSide.
int clampSide(long long side) {
    return static_cast<int>(std::clamp<long long>(side, 0, EdCgGeometry::kMostSide * 4LL));
}

}  // namespace

// Divides by screenW_, so newSize rejects a screen without size first. The height comes from the
// unclamped width and rounds down: on an 800x600 screen, 1000 gives 1000x750. Past the limit the
// two sides are clamped separately and the aspect is lost.
void EdCgGeometry::byWidth(long long w, int& width, int& height) const {
    width = clampSide(w);
    height = clampSide(w * screenH_ / screenW_);
}

void EdCgGeometry::byHeight(long long h, int& width, int& height) const {
    height = clampSide(h);
    width = clampSide(h * screenW_ / screenH_);
}

// Goes to the first power of two above cw, so 500 gives 512 and 512 gives 1024. A picture narrower
// than that sets the result instead.
int EdCgGeometry::nextPowerUp(int cw) const {
    int side = kLeastSide;
    while (side <= cw && side < kMostSide) side *= 2;
    return side > pictureW_ ? pictureW_ : side;
}

// Halves from kMostSide until the side is below cw: both 512 and 500 give 256. The search stops at
// kLeastSide, so a clip already narrower than 32 comes back as 32.
int EdCgGeometry::nextPowerDown(int cw) const {
    int side = kMostSide;
    while (side >= cw && side > kLeastSide) side /= 2;
    return side;
}

int EdCgGeometry::nextScreenStepUp(int cw) const {
    if (cw == screenW_) return 4 * screenW_;
    long long side = screenW_;
    if (cw > screenW_) {
        while (side <= cw && side < kMostSide) side *= 2;
    } else {
        while (side / 2 >= cw && side / 2 > 0) side /= 2;
    }
    return clampSide(2 * side);
}

// Steps along the screen's width doubled or halved. With a screen of 800, 1700 goes to 1600, 800
// to 400 and 300 to 200.
int EdCgGeometry::nextScreenStepDown(int cw) const {
    if (cw == screenW_) return screenW_ / 2;
    long long side = screenW_;
    if (cw > screenW_) {
        while (side * 2 <= cw && side * 2 <= kMostSide) side *= 2;
    } else {
        while (side >= cw && side > 1) side /= 2;
    }
    return clampSide(side);
}

bool EdCgGeometry::newSize(int type, int amount, bool screenSteps, int cw, int ch, int& width, int& height) const {
    // The helpers below divide by the screen's sides, so this test must stay ahead of the switch.
    if (screenW_ <= 0 || screenH_ <= 0 || cw <= 0 || ch <= 0) return false;
    switch (type) {
        case -1:
            byWidth(cw, width, height);
            return true;
        case 0:
            byWidth(screenW_, width, height);
            return true;
        case 1:
            byWidth(screenSteps ? nextScreenStepUp(cw) : nextPowerUp(cw), width, height);
            return true;
        case 2:
            byWidth(screenSteps ? nextScreenStepDown(cw) : nextPowerDown(cw), width, height);
            return true;
        case 3:
            if (amount == 0) return false;
            // The sum is made in 64 bits so that a large step can't overflow, and a negative step
            // stops at 32.
            byWidth(std::max<long long>(static_cast<long long>(cw) + amount, kLeastSide), width, height);
            return true;
        case 4:
            if (amount == 0) return false;
            byHeight(std::max<long long>(static_cast<long long>(ch) + amount, kLeastSide), width, height);
            return true;
        case 5:
            // The picture's longer side decides, and the other side follows the screen's aspect,
            // not the picture's.
            if (pictureW_ < pictureH_)
                byHeight(pictureH_, width, height);
            else
                byWidth(pictureW_, width, height);
            return true;
        case 6:
            byWidth(pictureW_, width, height);
            return true;
        case 7:
            byHeight(pictureH_, width, height);
            return true;
        default:
            return false;
    }
}

void EdCgGeometry::place(const FCRect& clip, int width, int height, PinPoint* pin, int crossX, int crossY,
                         int& left, int& top) const {
    left = clip.getLeft();
    top = clip.getTop();
    if (pin == nullptr || screenW_ <= 0 || screenH_ <= 0) return;
    if (!pin->isPinned()) {
        pin->x = crossX;
        pin->y = crossY;
        // Stores the picture point under the cross once, so later resizes reuse it without adding
        // up rounding. With a screen of 800, a clip at 100 of width 400 and a cross at 200, picX
        // is 200; a new width of 200 then gives a left of 150.
        pin->picX = static_cast<double>(clip.getWidth()) * pin->x / screenW_ + clip.getLeft();
        pin->picY = static_cast<double>(clip.getHeight()) * pin->y / screenH_ + clip.getTop();
    }
    left = static_cast<int>(pin->picX - static_cast<double>(width) * pin->x / screenW_);
    top = static_cast<int>(pin->picY - static_cast<double>(height) * pin->y / screenH_);
}

// The order matters for a rectangle larger than the picture: the second shift wins, so it ends
// with its left or top at 0 and hangs over the far edge.
void EdCgGeometry::shiftInside(FCRect& rect) const {
    int dx = 0;
    int dy = 0;
    if (rect.getRight() > pictureW_) dx = pictureW_ - rect.getRight();
    if (rect.getBottom() > pictureH_) dy = pictureH_ - rect.getBottom();
    rect.offset(dx, dy);
    dx = rect.getLeft() < 0 ? -rect.getLeft() : 0;
    dy = rect.getTop() < 0 ? -rect.getTop() : 0;
    rect.offset(dx, dy);
}

void EdCgGeometry::fitInside(FCRect& rect) const {
    shiftInside(rect);
    if (rect.getWidth() <= pictureW_ && rect.getHeight() <= pictureH_) return;
    if (rect.getWidth() > pictureW_) rect.set(rect.getLeft(), rect.getTop(), rect.getLeft() + pictureW_, rect.getBottom());
    if (rect.getHeight() > pictureH_) rect.set(rect.getLeft(), rect.getTop(), rect.getRight(), rect.getTop() + pictureH_);
    shiftInside(rect);
}
