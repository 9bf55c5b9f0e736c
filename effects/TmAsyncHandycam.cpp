/*
 * Shows a moving rectangle of a kept picture, stretched over the viewport's background, one leg
 * after another. Each frame exec steps the picture's cross-fade, places the rectangle between
 * legFrom_ and legTo_, and calls finishLeg once the leg's time is up; that chooses the next random
 * leg, a move to a new initial rectangle, the return or the end. The flags word in params_ holds
 * the state bits that steer this choice, while change_ waits for a leg to end. The constructor
 * prepares no leg: initWork does.
 */
#include "effects/TmAsyncHandycam.h"

#include <cstdint>

#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kHandycamStretchFlags = FCVSurface24::kStretchColor | FCVSurface24::kStretchAlpha;
// The cross-fade's levels: 0 the old picture .. 16 the new one.
constexpr int kHandycamFadeLevels = 16;

// A value from min to max, or min when both are equal.
int handycamPick(int min, int max) { return min == max ? min : TmAsyncHandycam::m_rnd.getRandom(min, max); }

// The coin of the random signs.
bool handycamCoin() { return TmAsyncHandycam::m_rnd.getRandom(0, 1) == 1; }

// The left (or top) edge of a span of size inside [low, high): below low
// it becomes low; reaching high or beyond, high - size. A valid area
// smaller than the span pins it at low.
int clampToValid(int edge, int size, int low, int high) {
    // This test has to come first: with an area of 0 to 100 and a size of 120, the test against
    // high would give -20, which lies outside the area.
    if (high - low < size) return low;
    if (edge < low) return low;
    // With an area of 0 to 640 and a size of 600, an edge of 55 becomes 40.
    if (edge + size >= high) return high - size;
    return edge;
}

}  // namespace

UxStaticRandom TmAsyncHandycam::m_rnd;

TmAsyncHandycam::TmAsyncHandycam(scobjLayerViewport* view, FCVSurface24* source) : source_(view, source) {
    c_init();
}

TmAsyncHandycam::~TmAsyncHandycam() { destroyDrawWork(); }

void TmAsyncHandycam::c_init() {
    change_ = params_;
    // setBlur changes blur_ and leaves params_.blur alone, so the level in force is read from
    // blur_ itself.
    change_.blur = blur_.level();
    destroyDrawWork();
}

void TmAsyncHandycam::updataParamRequest(pf::DWORD time, int curve) {
    // Only a mark is left here; finishLeg acts on it. A second request before then replaces the
    // time and the curve of the first.
    params_.flags |= kUpdateParam;
    changeTime_ = time;
    changeCurve_ = curve;
}

void TmAsyncHandycam::initWork(bool fromInit) {
    const Params& p = params_;
    legTime_ = p.timeMin == p.timeMax
                   ? p.timeMin
                   : static_cast<pf::DWORD>(m_rnd.getRandom(static_cast<int>(p.timeMin), static_cast<int>(p.timeMax)));
    legFrom_ = fromInit ? p.initRect : nowRect_;
    nowRect_ = legFrom_;
    // The target starts as a copy of the start and keeps its width and height, so a random leg
    // shifts the view without zooming.
    legTo_ = legFrom_;
    const int w = legFrom_.getWidth();
    const int h = legFrom_.getHeight();
    int main = handycamPick(p.mainMin, p.mainMax);
    int sub = handycamPick(p.subMin, p.subMax);
    if (handycamCoin()) sub = -sub;
    if (isReflect()) {
        // kReflection remembers whose turn it is. With mainMin and mainMax both 8, the offsets run
        // +8, -8, +8, each from where the camera stands, so it swings out and back. The sub offset
        // keeps its random sign.
        const bool wasSet = (params_.flags & kReflection) != 0;
        params_.flags ^= kReflection;
        if (wasSet) main = -main;
    } else if (handycamCoin()) {
        main = -main;
    }
    int left = legFrom_.getLeft() + (isMainX() ? main : sub);
    int top = legFrom_.getTop() + (isMainX() ? sub : main);
    // Clamping works on the edge and not on the offset, so a leg near the border is shortened, or
    // has no length when the camera already touches it.
    left = clampToValid(left, w, p.validRect.getLeft(), p.validRect.getRight());
    top = clampToValid(top, h, p.validRect.getTop(), p.validRect.getBottom());
    legTo_ = FCRect(left, top, left + w, top + h);
    legTo_.normalize();
}

bool TmAsyncHandycam::setExitChanging() {
    if (nowRect_ == params_.initRect) return false;
    params_.flags |= kExitChanging;
    legTime_ = params_.timeMin;
    legFrom_ = nowRect_;
    legTo_ = params_.initRect;
    return true;
}

bool TmAsyncHandycam::execUpdateParam() {
    // Saved before params_ is overwritten, because the state bits in change_ are only copies from
    // the last c_init. Without this a stop request made since then would be lost.
    const pf::DWORD state = params_.flags & ~kParameterFlags;
    params_ = change_;
    params_.flags = state | (change_.flags & kParameterFlags);
    // The blur of the change set too, which the camera would otherwise
    // never take.
    setBlur(change_.blur);
    bool changing = false;
    if (nowRect_ != params_.initRect) {
        legTime_ = changeTime_;
        legFrom_ = nowRect_;
        legTo_ = params_.initRect;
        params_.flags |= kChanging;
        // The curve is borrowed for this one move; finishLeg puts change_.mode back when it sees
        // kChanging.
        params_.mode = changeCurve_;
        changing = true;
    }
    params_.flags &= ~kUpdateParam;
    return changing;
}

void TmAsyncHandycam::putArea(FCVSurface24& picture, FCVSurface24& destination, int x, int y, int w, int h) {
    if (w == destination.getWidth() && h == destination.getHeight()) {
        picture.blt(destination, 0, 0, x, y, w, h);
    } else {
        picture.resampleInto(destination, FCRect(x, y, x + w, y + h));
    }
}

void TmAsyncHandycam::c_draw(FCVSurface24& picture, int x, int y, int w, int h, pf::DWORD time) {
    if (source_.get() == nullptr) return;
    // A fade still in progress stops at its last blend, and that blend becomes the old picture of
    // the new fade.
    destroyDrawWork();
    // The caller's picture is never written: a borrowed one is copied first.
    FCVSurface24& target = *source_.writable();
    if (time == 0) {
        putArea(picture, target, x, y, w, h);
        return;
    }
    fadeNew_ = std::make_unique<FCVSurface24>(target.getWidth(), target.getHeight());
    putArea(picture, *fadeNew_, x, y, w, h);
    // The old picture needs its own copy, since stepCrossFade overwrites the target at each new
    // level.
    fadeOld_ = std::make_unique<FCVSurface24>(target);
    fadeTime_ = time;
    fadeStart_ = 0;
    // No frame time is known here, so the first stepCrossFade starts the clock.
    fadeStarted_ = false;
    fadeLevel_ = 0;
}

void TmAsyncHandycam::c_draw(FCVSurface24& picture, const FCRect& rect) {
    c_draw(picture, rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0);
}

void TmAsyncHandycam::destroyDrawWork() {
    // fadeNew_ doubles as the mark of a running fade; fadeOld_ is made and dropped with it.
    if (fadeNew_ == nullptr) return;
    fadeNew_.reset();
    fadeOld_.reset();
    fadeLevel_ = 0;
    fadeTime_ = 0;
    fadeStart_ = 0;
    fadeStarted_ = false;
}

void TmAsyncHandycam::resampling(FCVSurface24& destination, const FCRect* rect) {
    FCVSurface24* picture = source_.get();
    if (picture == nullptr || nowRect_.isEmpty()) return;
    const FCRect& r = rect != nullptr ? *rect : nowRect_;
    if (params_.hqResize) {
        picture->resampleInto(destination, r);
    } else {
        picture->stretchFast(destination, r);
    }
}

void TmAsyncHandycam::resampling(scobjLayerViewport& view, bool invalidate, const FCRect* rect) {
    FCLayerViewport* viewport = view.getViewport();
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (background == nullptr) return;
    resampling(*background, rect);
    if (invalidate) viewport->invalidateRect(0, 0, background->getWidth(), background->getHeight());
}

void TmAsyncHandycam::stepCrossFade(pf::DWORD now) {
    if (fadeNew_ == nullptr || source_.get() == nullptr) return;
    FCVSurface24& target = *source_.get();
    if (!fadeStarted_) {
        fadeStarted_ = true;
        fadeStart_ = now;
    }
    const pf::DWORD e = now - fadeStart_;
    if (e >= fadeTime_) {
        fadeNew_->blt(target, 0, 0, 0, 0, fadeNew_->getWidth(), fadeNew_->getHeight());
        destroyDrawWork();
        return;
    }
    // Over 1000 ms, 62 ms still give level 0, 63 ms give 1 and 500 ms give 8. The 64-bit product
    // can't overflow, and fadeTime_ isn't 0 because c_draw handles that case at once.
    const int level = static_cast<int>(static_cast<std::uint64_t>(e) * kHandycamFadeLevels / fadeTime_);
    if (level == fadeLevel_) return;
    // The old picture is restored first; blending onto the previous level's result would add the
    // new picture in twice.
    fadeOld_->bltAll(target);
    fadeNew_->blend(target, 0, 0, 0, 0, fadeNew_->getWidth(), fadeNew_->getHeight(), level);
    fadeLevel_ = level;
}

void TmAsyncHandycam::drawRect(FCVSurface24& background, const FCRect& rect) {
    if (source_.get() == nullptr) return;
    source_.get()->stretchDraw(background, 0, 0, background.getWidth(), background.getHeight(), rect.getLeft(),
                               rect.getTop(), rect.getWidth(), rect.getHeight(), kHandycamStretchFlags);
}

void TmAsyncHandycam::finish() {
    setPhase(-1);
    end();
}

void TmAsyncHandycam::handleStopRequest() {
    // A return leg under way is left alone, otherwise each drawn frame would begin it again from
    // the current rectangle.
    if (!isExit() || isExitChanging()) return;
    if (!isInitPos() || nowRect_ == params_.initRect) {
        finish();
    } else {
        setExitChanging();
    }
}

void TmAsyncHandycam::finishLeg() {
    if (isExitChanging()) {
        params_.flags &= ~kExitChanging;
        finish();
        return;
    }
    // A stop goes before a waiting change set, which then is never taken: the camera returns to
    // the initial rectangle it already had.
    if (isExit()) {
        handleStopRequest();
        return;
    }
    if (!isUpdateParam()) {
        if (isChanging()) {
            params_.mode = change_.mode;
            params_.hqResize = change_.hqResize;
            params_.flags &= ~kChanging;
        }
        initWork(false);
        setPhase(0);
        return;
    }
    if (!execUpdateParam()) {
        params_.mode = change_.mode;
        params_.hqResize = change_.hqResize;
        initWork(false);
        setPhase(0);
    }
}

void TmAsyncHandycam::exec(scobjLayerViewport* view, pf::DWORD now) {
    if (getPhase() < 0) return;
    if (getPhase() == 0) {
        blur_.restart();
        legStart_ = now;
        setPhase(1);
        return;
    }
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    FCVSurface24* background = viewport != nullptr ? viewport->getBasePicture() : nullptr;
    if (background == nullptr) {
        finish();
        return;
    }
    // The fade is stepped before drawRect, so a frame that draws shows the newest blend.
    stepCrossFade(now);
    const pf::DWORD t = now - legStart_;
    if (t < legTime_) {
        const FCRect c = calcRect(params_.mode, legFrom_, legTo_, t, legTime_);
        // An unmoved rectangle costs no drawing, and a stop request then waits for the next move
        // or the leg's end.
        if (c == nowRect_) return;
        drawRect(*background, c);
        blur_.apply(*background);
        nowRect_ = c;
        viewport->invalidateRect(0, 0, background->getWidth(), background->getHeight());
        handleStopRequest();
        return;
    }
    drawRect(*background, legTo_);
    // This must be set before finishLeg, since the next leg starts from nowRect_. Drawing legTo_
    // itself makes the leg end exactly there, however late the frame comes.
    nowRect_ = legTo_;
    finishLeg();
    viewport->invalidateRect(0, 0, background->getWidth(), background->getHeight());
}
