// UxAdvSystem's hand-held camera: an area of the work surface copied (or
// stretched to the client scale) into the camera's picture, the
// scheduler's handycam roaming over it, and the clip rectangle and the
// picture record's region where it stopped.
#include <cstdint>
#include <memory>

#include "adv/UxAdvSystem.h"

namespace {

// The scheduler's handycam slot.
constexpr int kHandycamSlot = 0;
// The camera's picture is at most this wide and high: a view far smaller
// than the client would stretch the area into a picture of gigabytes.
constexpr std::int64_t kHandycamMaxSide = 16384;

// a × b / c in 64 bits (c not 0).
std::int64_t handycamScale(std::int64_t a, std::int64_t b, std::int64_t c) { return a * b / c; }

}  // namespace

bool UxAdvSystem::isHandycam() const { return scheduler_.tmIsExecHandycam(kHandycamSlot); }

void UxAdvSystem::enterHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA,
                                int mainB, int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int start,
                                int blur, pf::ULONG flags) {
    // The view sizes are divisors in the scaling below, so zero must not get past this point.
    if (vw < 1 || vh < 1) return;
    // Reset before the work surface check, so a start that fails there leaves no offsets from an
    // earlier camera.
    handycamSourceX_ = 0;
    handycamSourceY_ = 0;
    handycamViewWidth_ = 0;
    if (!isPrepareWork24()) return;
    const int w = clientWidth();
    const int h = clientHeight();
    if (clipRect_.isEmpty()) clipRect_.set(0, 0, w, h);
    FCRect area(sx, sy, sx + sw, sy + sh);
    area.normalize();
    const int pw = workSurface_.getWidth();
    const int ph = workSurface_.getHeight();
    if ((flags & kHandycamMirrorV) != 0) {
        // Mirroring measures the position from the opposite edge: with a surface 600 high, sy 100
        // and sh 200 give 600 - 100 - 200 = 300. The view is flipped the same way, so it keeps its
        // place relative to the area.
        sy = ph - sy - sh;
        vy = ph - vy - vh;
    }
    if ((flags & kHandycamMirrorH) != 0) {
        vx = pw - vx - vw;
        sx = pw - sx - sw;
    }
    // The camera starts from the current clip position only if that rectangle lies wholly inside
    // the area; otherwise the given vx and vy stand.
    if ((flags & kHandycamKeepView) != 0 && !clipRect_.isEmpty() && area.contains(clipRect_)) {
        vx = clipRect_.getLeft();
        vy = clipRect_.getTop();
    }
    // Kept for leaveHandycam, which needs the source corner and view width to turn the camera's
    // position back into work surface coordinates.
    handycamSourceX_ = sx;
    handycamSourceY_ = sy;
    handycamViewWidth_ = vw;

    std::int64_t pictureW = sw;
    std::int64_t pictureH = sh;
    // The picture's origin is the area's corner, so the view is expressed relative to it.
    std::int64_t viewX = vx - sx;
    std::int64_t viewY = vy - sy;
    std::int64_t viewW = vw;
    std::int64_t viewH = vh;
    const bool stretched = vw != w || vh != h;
    if (stretched) {
        // The picture is enlarged until the view fills the client. With a client of 800 by 600 and
        // a view of 400 by 300, an area of 1000 by 700 becomes 2000 by 1400, and a view offset of
        // 100 becomes 200.
        pictureW = handycamScale(sw, w, vw);
        pictureH = handycamScale(sh, h, vh);
        viewX = handycamScale(viewX, w, vw);
        viewY = handycamScale(viewY, h, vh);
        viewW = w;
        viewH = h;
    }
    // Tested in 64 bits, before the casts to int and the allocation, so an oversized result can't
    // wrap into a valid size.
    if (pictureW < 1 || pictureH < 1 || pictureW > kHandycamMaxSide || pictureH > kHandycamMaxSide) return;
    auto picture = std::make_unique<FCVSurface24>(static_cast<int>(pictureW), static_cast<int>(pictureH));
    // The stretch is the clips' fast bilinear one.
    if (stretched) {
        workSurface_.stretchFast(*picture, FCRect(sx, sy, sx + sw, sy + sh));
    } else {
        workSurface_.copyTo(*picture, 0, 0, sx, sy, sw, sh);
    }
    // The old camera, which borrows the old picture, goes in tmInitHandycam
    // before the old picture is deleted.
    scheduler_.tmInitHandycam(kHandycamSlot, static_cast<int>(viewX), static_cast<int>(viewY),
                              static_cast<int>(viewW), static_cast<int>(viewH), 0, 0, picture->getWidth(),
                              picture->getHeight(), mainA, mainB, subA, subB, timeA, timeB, blur, flags,
                              picture.get());
    // Moving the pointer hands over ownership but leaves the surface where it is, so the address
    // given to tmInitHandycam stays valid.
    handycamSurface_ = std::move(picture);
    scheduler_.tmExecHandycam(kHandycamSlot, start, true);
    // The clip rectangle uses the unscaled view, in work surface coordinates.
    clipRect_.set(vx, vy, vx + vw, vy + vh);
    clipRect_.normalize();
}

void UxAdvSystem::ctrlHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA,
                               int mainB, int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int extra, int blur,
                               pf::ULONG flags, pf::ULONG execA, int execB) {
    // This only redirects a camera that is already running. It makes no new picture and reuses the
    // one enterHandycam stored.
    if (vw < 1 || vh < 1 || !isHandycam() || !isPrepareWork24()) return;
    const int w = clientWidth();
    const int h = clientHeight();
    if (clipRect_.isEmpty()) clipRect_.set(0, 0, w, h);
    handycamSourceX_ = sx;
    handycamSourceY_ = sy;
    handycamViewWidth_ = vw;
    std::int64_t viewX = vx - sx;
    std::int64_t viewY = vy - sy;
    std::int64_t areaW = sw;
    std::int64_t areaH = sh;
    if (vw != w || vh != h) {
        viewX = handycamScale(viewX, w, vw);
        viewY = handycamScale(viewY, h, vh);
        areaW = handycamScale(areaW, w, vw);
        areaH = handycamScale(areaH, h, vh);
    }
    // The client size serves as the view size in both cases: scaling brings the view to it, and
    // without scaling the two are equal.
    scheduler_.tmInitHandycamCtrl(kHandycamSlot, static_cast<int>(viewX), static_cast<int>(viewY), w, h, 0, 0,
                                  static_cast<int>(areaW), static_cast<int>(areaH), mainA, mainB, subA, subB, timeA,
                                  timeB, blur, flags, handycamSurface_.get(), extra);
    clipRect_.set(vx, vy, vx + vw, vy + vh);
    clipRect_.normalize();
    scheduler_.tmExecHandycamCtrl(kHandycamSlot, execA, execB);
}

void UxAdvSystem::drawHandycam(int id, int x, int y, int w, int h, pf::ULONG time) {
    if (!isHandycam()) return;
    FCString file;
    createCgResFilename(file, id);
    file += ".gyu";
    scheduler_.tmDrawHandycam(kHandycamSlot, file.getText(), x, y, w, h, time);
}

void UxAdvSystem::leaveHandycam(pf::ULONG, int, int) {
    if (!isHandycam()) return;
    FCRect now;
    // Fills now with the rectangle where the camera stopped, in the picture's scale. The camera
    // must end before the picture it borrows is deleted below.
    scheduler_.tmExitHandycam(kHandycamSlot, &now);
    std::int64_t left = now.getLeft();
    std::int64_t top = now.getTop();
    const int w = clientWidth();
    if (handycamViewWidth_ != w && w != 0) {
        // Undoes the enlargement: with a view width of 400 and a client width of 800, a left of
        // 200 becomes 100.
        left = handycamScale(left, handycamViewWidth_, w);
        top = handycamScale(top, handycamViewWidth_, w);
    }
    FCRect view = clipRect_;
    view.normalize();
    // Keeps the clip rectangle's size and moves it to the source corner plus the camera's offset.
    view.moveTo(static_cast<int>(handycamSourceX_ + left), static_cast<int>(handycamSourceY_ + top));
    const int overRight = view.getRight() - workSurface_.getWidth();
    // A view that sticks out is pushed back: with a right edge of 1650 on a surface 1600 wide, it
    // moves 50 to the left.
    if (overRight > 0) view.offset(-overRight, 0);
    const int overBottom = view.getBottom() - workSurface_.getHeight();
    if (overBottom > 0) view.offset(0, -overBottom);
    clipRect_ = view;
    // Called after clipRect_ has its final value, so the region recorded is where the camera
    // stopped.
    recordClipRegion();
    handycamSurface_.reset();
}
