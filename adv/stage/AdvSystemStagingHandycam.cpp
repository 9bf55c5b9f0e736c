// UxAdvSystem's hand-held camera: an area of the work surface copied (or
// stretched to the client scale) into the camera's picture, the
// scheduler's handycam roaming over it, and the clip rectangle and the
// picture record's region where it stopped.
#include <cstdint>
#include <memory>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"

namespace {

// The scheduler's handycam slot.
constexpr int kHandycamSlot = 0;
// The camera's picture is at most this wide and high: a view far smaller
// than the client would stretch the area into a picture of gigabytes.
constexpr std::int64_t kHandycamMaxSide = 16384;

// a × b / c in 64 bits (c not 0).
std::int64_t handycamScale(std::int64_t a, std::int64_t b, std::int64_t c) { return a * b / c; }

}  // namespace

// The other camera methods, apart from enterHandycam, return at once when this is false.
bool AdvSystemStaging::isHandycam() const { return context_.scheduler.tmIsExecHandycam(kHandycamSlot); }

// Copies the area sx, sy, sw, sh of the work surface into a picture, starts the scheduler's camera
// on it and sets the clip rectangle to the view vx, vy, vw, vh. Both rectangles are given in work
// surface coordinates, while the scheduler gets the view relative to the picture and at client
// scale.
void AdvSystemStaging::enterHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA,
                                     int mainB, int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int start,
                                     int blur, pf::ULONG flags) {
    // vw and vh are divisors in the scaling below, so zero must not get past here.
    if (vw < 1 || vh < 1) return;
    handycamSourceX_ = 0;
    handycamSourceY_ = 0;
    handycamViewWidth_ = 0;
    if (!stage().isPrepareWork24()) return;
    const int w = stage().clientWidth();
    const int h = stage().clientHeight();
    if (stage().clipRect().isEmpty()) stage().clipRect().set(0, 0, w, h);
    FCRect area(sx, sy, sx + sw, sy + sh);
    area.normalize();
    const int pw = stage().workSurface().getWidth();
    const int ph = stage().workSurface().getHeight();
    // Mirroring measures from the opposite edge: on a surface 1200 high, an area at sy 100 with
    // height 600 moves to 1200 - 100 - 600 = 500.
    if ((flags & UxAdvSystem::kHandycamMirrorV) != 0) {
        sy = ph - sy - sh;
        vy = ph - vy - vh;
    }
    if ((flags & UxAdvSystem::kHandycamMirrorH) != 0) {
        vx = pw - vx - vw;
        sx = pw - sx - sw;
    }
    // With this flag the camera starts from the present clip corner instead of vx and vy, provided
    // the clip lies wholly inside the area.
    if ((flags & UxAdvSystem::kHandycamKeepView) != 0 && !stage().clipRect().isEmpty() &&
        area.contains(stage().clipRect())) {
        vx = stage().clipRect().getLeft();
        vy = stage().clipRect().getTop();
    }
    // leaveHandycam needs these three to turn the camera's stopping place back into work surface
    // coordinates.
    handycamSourceX_ = sx;
    handycamSourceY_ = sy;
    handycamViewWidth_ = vw;

    std::int64_t pictureW = sw;
    std::int64_t pictureH = sh;
    // The picture's origin is the area's corner, so the view is taken relative to it.
    std::int64_t viewX = vx - sx;
    std::int64_t viewY = vy - sy;
    std::int64_t viewW = vw;
    std::int64_t viewH = vh;
    const bool stretched = vw != w || vh != h;
    if (stretched) {
        // The picture grows by the ratio of client to view. With a client 1280 wide and a view of
        // 640, an area of 1600 gives a picture of 3200, and a view offset of 100 becomes 200.
        pictureW = handycamScale(sw, w, vw);
        pictureH = handycamScale(sh, h, vh);
        viewX = handycamScale(viewX, w, vw);
        viewY = handycamScale(viewY, h, vh);
        viewW = w;
        viewH = h;
    }
    // The sizes are checked while still in 64 bits, before the casts to int and before anything is
    // allocated.
    if (pictureW < 1 || pictureH < 1 || pictureW > kHandycamMaxSide || pictureH > kHandycamMaxSide) return;
    auto picture = std::make_unique<FCVSurface24>(static_cast<int>(pictureW), static_cast<int>(pictureH));
    // The stretch is the clips' fast bilinear one.
    if (stretched) {
        stage().workSurface().stretchFast(*picture, FCRect(sx, sy, sx + sw, sy + sh));
    } else {
        stage().workSurface().copyTo(*picture, 0, 0, sx, sy, sw, sh);
    }
    // The old camera, which borrows the old picture, goes in tmInitHandycam
    // before the old picture is deleted.
    context_.scheduler.tmInitHandycam(kHandycamSlot, static_cast<int>(viewX), static_cast<int>(viewY),
                                      static_cast<int>(viewW), static_cast<int>(viewH), 0, 0, picture->getWidth(),
                                      picture->getHeight(), mainA, mainB, subA, subB, timeA, timeB, blur, flags,
                                      picture.get());
    // Moving the pointer does not move the surface, so the address just given to the scheduler
    // stays valid. This member owns the picture from here on and deletes the previous one.
    handycamSurface_ = std::move(picture);
    context_.scheduler.tmExecHandycam(kHandycamSlot, start, true);
    stage().clipRect().set(vx, vy, vx + vw, vy + vh);
    stage().clipRect().normalize();
}

// Gives a running camera a new view, area and timing. It works on the picture enterHandycam made
// and copies nothing from the work surface.
void AdvSystemStaging::ctrlHandycam(int vx, int vy, int vw, int vh, int sx, int sy, int sw, int sh, int mainA,
                                    int mainB, int subA, int subB, pf::ULONG timeA, pf::ULONG timeB, int extra,
                                    int blur, pf::ULONG flags, pf::ULONG execA, int execB) {
    if (vw < 1 || vh < 1 || !isHandycam() || !stage().isPrepareWork24()) return;
    const int w = stage().clientWidth();
    const int h = stage().clientHeight();
    if (stage().clipRect().isEmpty()) stage().clipRect().set(0, 0, w, h);
    handycamSourceX_ = sx;
    handycamSourceY_ = sy;
    handycamViewWidth_ = vw;
    std::int64_t viewX = vx - sx;
    std::int64_t viewY = vy - sy;
    std::int64_t areaW = sw;
    std::int64_t areaH = sh;
    // The picture is at client scale, so offsets and area are scaled as in enterHandycam. When the
    // view already has the client's size they pass unchanged.
    if (vw != w || vh != h) {
        viewX = handycamScale(viewX, w, vw);
        viewY = handycamScale(viewY, h, vh);
        areaW = handycamScale(areaW, w, vw);
        areaH = handycamScale(areaH, h, vh);
    }
    context_.scheduler.tmInitHandycamCtrl(kHandycamSlot, static_cast<int>(viewX), static_cast<int>(viewY), w, h, 0, 0,
                                          static_cast<int>(areaW), static_cast<int>(areaH), mainA, mainB, subA, subB,
                                          timeA, timeB, blur, flags, handycamSurface_.get(), extra);
    stage().clipRect().set(vx, vy, vx + vw, vy + vh);
    stage().clipRect().normalize();
    context_.scheduler.tmExecHandycamCtrl(kHandycamSlot, execA, execB);
}

// Builds the picture's file name from id and hands it to the running camera to draw.
void AdvSystemStaging::drawHandycam(int id, int x, int y, int w, int h, pf::ULONG time) {
    if (!isHandycam()) return;
    FCString file;
    context_.system.createCgResFilename(file, id);
    file += ".gyu";
    context_.scheduler.tmDrawHandycam(kHandycamSlot, file.getText(), x, y, w, h, time);
}

// Stops the camera and leaves the clip rectangle where it came to rest. None of the three
// arguments is used.
void AdvSystemStaging::leaveHandycam(pf::ULONG, int, int) {
    if (!isHandycam()) return;
    FCRect now;
    // The exit reports the last place in now. It must precede the reset at the end, since the
    // camera borrows that picture.
    context_.scheduler.tmExitHandycam(kHandycamSlot, &now);
    std::int64_t left = now.getLeft();
    std::int64_t top = now.getTop();
    const int w = stage().clientWidth();
    // Undoes the client scaling: with a client 1280 wide and a view of 640, a left of 200 becomes
    // 100. The test on w keeps zero out of the division.
    if (handycamViewWidth_ != w && w != 0) {
        left = handycamScale(left, handycamViewWidth_, w);
        top = handycamScale(top, handycamViewWidth_, w);
    }
    FCRect view = stage().clipRect();
    view.normalize();
    // Only the position changes; the view keeps the clip's size.
    view.moveTo(static_cast<int>(handycamSourceX_ + left), static_cast<int>(handycamSourceY_ + top));
    // Pushes the view back inside the surface: on a width of 1920, a view from 800 to 2080 is 160
    // over and moves to 640.
    const int overRight = view.getRight() - stage().workSurface().getWidth();
    if (overRight > 0) view.offset(-overRight, 0);
    const int overBottom = view.getBottom() - stage().workSurface().getHeight();
    if (overBottom > 0) view.offset(0, -overBottom);
    stage().clipRect() = view;
    // Comes after the clip is written back, so that the new rectangle is the one in place when the
    // region is recorded.
    stage().recordClipRegion();
    handycamSurface_.reset();
}
