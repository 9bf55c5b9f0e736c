// PelorinAdvCharacter: position codes and the placement of the character's
// layer. Every halving truncates toward zero and is taken before the sums.
#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Classic columns: 0 .. 19 stand on the base line, 20 .. 39 the same
// columns just below the screen; a column is 100 pixels wide.
constexpr int kClassicColumns = 20;
constexpr int kColumnWidth = 100;
// These two codes serve twice: as whole position codes in the classic form, and as the offset of a
// special position in the extended form.
constexpr int kOutsideLeft = -1;
constexpr int kOutsideRight = -2;
// The ratio steps' divisors by division index (clamped to 0 .. 4).
constexpr int kRatioDivisors[] = {4, 8, 16, 32, 64};

int ratioDivisor(unsigned v) {
    const int index = PelorinAdvCharacter::divIndex(v);
    return kRatioDivisors[index > 4 ? 4 : index];
}

}  // namespace

bool PelorinAdvCharacter::isVisiblePosition(int pos) {
    // The unsigned compare tests both ends at once: -1 and -2, the places outside left and right,
    // become huge numbers and fail like 20 and above.
    if (isOldVerPos(pos)) return static_cast<unsigned>(pos) < static_cast<unsigned>(kClassicColumns);
    const unsigned v = posFields(pos);
    return !isSpecialPos(v) && !isBottomOut(v) && !isTopOut(v);
}

// Both shifts are zeroed first, so without a system or camera the positions come out unshifted.
void PelorinAdvCharacter::cameraShift(int lid, int& dx, int& dy) const {
    dx = 0;
    dy = 0;
    const UxAdvSystem::Camera* camera = system_ != nullptr ? system_->getCamera(-1) : nullptr;
    if (camera != nullptr) camera->getLayerShift(lid, camera->cx, camera->cy, dx, dy);
}

// Uses the current body and the camera shift. It differs from getRealPosForDraw in the ratio
// positions too: there a ratio step is half as wide as here.
void PelorinAdvCharacter::getRealPos(int pos, int& x, int& y, const FCRect& rect, int lid) const {
    int dx = 0;
    int dy = 0;
    cameraShift(lid, dx, dy);
    convertPosition(bid_, pos, x, y, rect, dx, dy, false);
}

void PelorinAdvCharacter::getRealPosForDraw(int body, int pos, int& x, int& y, const FCRect& rect, int lid,
                                            bool camera) const {
    int dx = 0;
    int dy = 0;
    if (camera) cameraShift(lid, dx, dy);
    convertPosition(body, pos, x, y, rect, dx, dy, true);
}

void PelorinAdvCharacter::convertPosition(int body, int pos, int& x, int& y, const FCRect& rect, int dx, int dy,
                                          bool ratioHalf) const {
    // Without a system x and y keep the caller's values, so callers should set them beforehand.
    // The same holds for codes that no branch of the two converters covers.
    if (system_ == nullptr) return;
    // The parameter hides the method of the same name, hence this->. A negative body means no
    // correction is added.
    const Body* b = body >= 0 ? this->body(body) : nullptr;
    if (isOldVerPos(pos)) {
        convertClassic(b, pos, x, y, rect, dx, dy);
    } else {
        convertExtended(b, pos, x, y, rect, dx, dy, ratioHalf);
    }
}

// The code gives the layer's middle, the result is its top left corner. With a width of 200 and no
// shifts, code 4 gives x = 400 - 100 = 300, and code 24 gives the same x with y at the view's
// height.
void PelorinAdvCharacter::convertClassic(const Body* b, int pos, int& x, int& y, const FCRect& rect, int dx,
                                         int dy) const {
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    const int cx = b != nullptr ? b->correctX : 0;
    const int cy = b != nullptr ? b->correctY : 0;
    const int standing = system_->getValidBottomLine() - h + dy + cy;
    if (pos == kOutsideLeft || pos == kOutsideRight) {
        // Neither camera shift nor correction is added to x, so the layer lies exactly beyond the
        // edge whatever the camera does.
        x = pos == kOutsideLeft ? -w : system_->viewWidth();
        y = standing;
    } else if (pos >= 0 && pos < kClassicColumns) {
        x = pos * kColumnWidth - w / 2 + dx + cx;
        y = standing;
    } else if (pos >= kClassicColumns && pos < 2 * kClassicColumns) {
        x = (pos - kClassicColumns) * kColumnWidth - w / 2 + dx + cx;
        y = system_->viewHeight();
    }
}

void PelorinAdvCharacter::convertExtended(const Body* b, int pos, int& x, int& y, const FCRect& rect, int dx, int dy,
                                          bool ratioHalf) const {
    const unsigned v = posFields(pos);
    const int o = posOffset(pos);
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    const int W = system_->viewWidth();
    const int cx = b != nullptr ? b->correctX : 0;
    const int cy = b != nullptr ? b->correctY : 0;
    if (isBottomBase(v)) {
        y = system_->getValidBottomLine() - h + dy + cy;
    } else if (isBottomOut(v)) {
        y = system_->viewHeight();
    } else if (isTopOut(v)) {
        y = -h;
    } else {
        // Without a vertical field the layer hangs from the top edge. The body's correctY is added
        // for the bottom base alone.
        y = dy;
    }
    // y is already set at this point, so a special position still takes its height from the fields
    // above. The return keeps correctX out of x.
    if (isSpecialPos(v)) {
        if (o == kOutsideLeft) x = -w;
        if (o == kOutsideRight) x = W;
        return;
    }
    if (isCenterBase(v)) {
        // Halving each width by itself matters for odd sizes: a view of 800 and a layer of 201
        // give 400 - 100 = 300, where halving the difference 599 would give 299.
        x = W / 2 - w / 2 + dx + o;
    } else if (isLeftBase(v)) {
        x = o - w / 2 + dx;
    } else if (isRightBase(v)) {
        // The offset counts from the right edge, so negative values lead into the view: width 800,
        // layer 200 and offset -100 give x = 600, with the layer's middle at 700.
        x = o - w / 2 + dx + W;
    } else if (ratioHalf) {
        // With view 800, layer 200, offset 1 and divisor 4, this gives 100 - 100 + 400 = 400, the
        // other branch 200 - 100 + 400 = 500. The product is taken before the division so that
        // small offsets are not lost.
        x = o * (W / 2) / ratioDivisor(v) - w / 2 + W / 2 + dx;
    } else {
        x = o * W / ratioDivisor(v) - w / 2 + dx + W / 2;
    }
    x += cx;
}

bool PelorinAdvCharacter::layerRect(FCRect& rect) const {
    return isEnter() && viewport_ != nullptr && viewport_->getLayerRect(rect, lid_);
}

int PelorinAdvCharacter::windowWidth() const {
    FCLayerViewport* window = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    return window != nullptr ? window->getWidth() : 0;
}

int PelorinAdvCharacter::windowHeight() const {
    FCLayerViewport* window = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    return window != nullptr ? window->getHeight() : 0;
}

// Both ends belong to the range, so a value of 900 in a window of 800 becomes 800. A negative
// bound turns the range round to bound .. 0. With no window the bound is 0 and each value becomes
// 0.
int PelorinAdvCharacter::clampToWindow(int value, int bound) {
    const int low = bound < 0 ? bound : 0;
    const int high = bound < 0 ? 0 : bound;
    return value < low ? low : (value > high ? high : value);
}

namespace {

// One coordinate of a rectangle's span by the two choice bits: 0 the
// middle, 1 the start, 2 the end, 3 kept.
void pickCoordinate(int& out, pf::ULONG choice, int start, int end) {
    switch (choice & 3) {
        case 0: out = start + (end - start) / 2; break;
        case 1: out = start; break;
        case 2: out = end; break;
        default: break;
    }
}

}  // namespace

// Bits 0 and 1 of the flags choose the point across, bits 8 and 9 the point down: 0x0201 asks for
// the left edge and the bottom. Returns false with x and y untouched when the layer has no
// rectangle.
bool PelorinAdvCharacter::getPos(int& x, int& y, pf::ULONG flags) const {
    FCRect r;
    if (!layerRect(r)) return false;
    const Body* b = body(bid_);
    pickCoordinate(x, flags, r.getLeft(), r.getRight());
    pickCoordinate(y, flags >> 8, r.getTop(), r.getBottom());
    // The correction comes off before the clamp, so that the clamped result stays inside the
    // window. Both also act on a coordinate that the choice 3 left as the caller gave it.
    if ((flags & kPosLessCorrectX) != 0 && b != nullptr) x -= b->correctX;
    if ((flags & kPosClampX) != 0) x = clampToWindow(x, windowWidth());
    if ((flags & kPosLessCorrectY) != 0 && b != nullptr) y -= b->correctY;
    if ((flags & kPosClampY) != 0) y = clampToWindow(y, windowHeight());
    return true;
}

// Works out the point the camera should look at, first relative to the layer: the body's own
// attention point, else a default, and the character's override above both. The mode then turns it
// into a distance from the view's attention point (0), a view position (1) or leaves it relative
// (2).
bool PelorinAdvCharacter::getCameraPos(int& x, int& y, int mode) const {
    FCRect r;
    if (!layerRect(r)) return false;
    const Body* b = body(bid_);
    int ax = b != nullptr ? b->attentionX : kNoValue;
    int ay = b != nullptr ? b->attentionY : kNoValue;
    if (b == nullptr || b->faceCount < 2) {
        // A body with fewer than two faces has no strip to aim at, so the middle and the upper
        // quarter are taken. A layer of 400 by 600 with correctX 20 gives 180 and 150.
        if (ax == kNoValue) ax = (r.getRight() - r.getLeft()) / 2 - (b != nullptr ? b->correctX : 0);
        if (ay == kNoValue) ay = (r.getBottom() - r.getTop()) / 4;
    } else if (ax == kNoValue || ay == kNoValue) {
        int sw = 0;
        int sh = 0;
        if (scheduler_ != nullptr && animation_ >= 0)
            scheduler_->tmGetSizeAnimationSurface(animation_, kSlotFaceStrip, sw, sh);
        // Aims at the middle of the face strip's surface. If there is no animation to ask, the
        // size stays 0 and the strip's corner is used.
        if (ax == kNoValue) ax = b->faceX + sw / 2;
        if (ay == kNoValue) ay = b->faceY + sh / 2;
    }
    if (isOverrideAttentionX()) ax = attentionX_;
    if (isOverrideAttentionY()) ay = attentionY_;
    switch (mode) {
        case 0:
            x = system_->xViewAttention() - r.getLeft() - ax;
            y = system_->yViewAttention() - r.getTop() - ay;
            break;
        case 1:
            x = r.getLeft() + ax;
            y = r.getTop() + ay;
            break;
        case 2:
            x = ax;
            y = ay;
            break;
        default: break;
    }
    return true;
}

// Compares the last decimal digits of two body ids: 23 against 17 gives 3 - 7 = -4. A negative b
// stands for the current body; if there is none, the -100 lies outside the -9 .. 9 that ids from 0
// up can give.
int PelorinAdvCharacter::checkZOrder(int a, int b) const {
    if (b < 0) {
        if (bid_ < 0) return -100;
        b = bid_;
    }
    return a % 10 - b % 10;
}

int PelorinAdvCharacter::x() const {
    FCRect r;
    // kNoValue tells that the character has no layer rectangle; test for it before calculating
    // with the result.
    return layerRect(r) ? static_cast<int>(r.getLeft()) : kNoValue;
}

int PelorinAdvCharacter::y() const {
    FCRect r;
    return layerRect(r) ? static_cast<int>(r.getTop()) : kNoValue;
}
