/*
 * Animates one layer per object and takes it through appearing, fading in, flying and fading out,
 * over and over. create stores the settings and makes the layer; after that action turns away
 * calls that come before the step time is up and hands the others to stepOnce, which shows a cell,
 * asks position for the next place, settles the state and moves the layer. Subclasses shape the
 * flight by overriding position, checkEnd and the notify methods. An object that never got a layer
 * keeps layer_ at -1, and action passes over it.
 */
#include "effects/TmAsyncFireflyObject.h"

#include <cstdint>

#include "effects/FrameCountedLayer.h"
#include "foundation/UxStaticRandom.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The x and y steps of the eight directions, up first, clockwise.
constexpr int kFireflyDx[TmAsyncFireflyObject::kDirectionCount] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kFireflyDy[TmAsyncFireflyObject::kDirectionCount] = {-1, -1, 0, 1, 1, 1, 0, -1};
// The largest number of steps skipCells takes looking for cells: a
// sequence without any stops it.
constexpr int kFireflySkipLimit = 4096;
// r of turn runs from 0 to this.
constexpr int kFireflyTurnTop = 100;

}  // namespace

// ---- Motion ----

void TmAsyncFireflyObject::moveInDirection(int direction, int speed, int& x, int& y) {
    // The mask brings a value outside 0..7 back onto the tables: 8 becomes 0 and -1 becomes 7.
    const int d = direction & (kDirectionCount - 1);
    x += kFireflyDx[d] * speed;
    y += kFireflyDy[d] * speed;
}

int TmAsyncFireflyObject::turn(int direction, int r, int leftFrom, int rightFrom) {
    // Turning left from 0 wraps to 7, since (0 - 1) & 7 is 7. An r below leftFrom keeps the
    // direction.
    if (r >= leftFrom && r < rightFrom) return (direction - 1) & (kDirectionCount - 1);
    if (r >= rightFrom && r <= kFireflyTurnTop) return (direction + 1) & (kDirectionCount - 1);
    return direction;
}

void TmAsyncFireflyObject::skipCells(FCAnimationSequence& sequence, int n) {
    int passed = 0;
    // A negative step result uses up a try without counting as a cell. An n of 5 lets four cells
    // pass.
    for (int i = 0; passed < n - 1 && i < kFireflySkipLimit; ++i) {
        if (sequence.step(false) >= 0) ++passed;
    }
}

int TmAsyncFireflyObject::fadeLevel(int level, pf::DWORD part, pf::DWORD total) {
    // A fade of no length counts as complete.
    if (total == 0) return level;
    // The product is taken in 64 bits before the division, which drops the fraction: level 256 at
    // 250 of 1000 ms gives 64000 / 1000 = 64.
    return static_cast<int>(std::int64_t{level} * std::int64_t{part} / std::int64_t{total});
}

int TmAsyncFireflyObject::clientWidth(scobjLayerViewport* view) {
    const FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getClientWidth() : 0;
}

int TmAsyncFireflyObject::clientHeight(scobjLayerViewport* view) {
    const FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getClientHeight() : 0;
}

UxStaticRandom& TmAsyncFireflyObject::random() {
    // Made at the first call and shared by all objects, so each draw changes which number the next
    // object gets.
    static UxStaticRandom generator;
    return generator;
}

// ---- The object ----

TmAsyncFireflyObject::TmAsyncFireflyObject() = default;
TmAsyncFireflyObject::~TmAsyncFireflyObject() = default;

void TmAsyncFireflyObject::create(scobjLayerViewport* view, pf::DWORD flags, int layer, int x, int y, int level,
                                  const char* cells, int cellCount, const char* sequence, pf::DWORD stepTime) {
    startX_ = x;
    startY_ = y;
    stepTime_ = stepTime;
    flags_ = flags;
    level_ = level;
    if (cells != nullptr) cells_.cutFile(cellCount, cells, false, FCAnimationSurfaceContainer::kTopLeft);
    sequence_.setSequence(sequence, 0);
    // The fades are cleared here, so a fade time has to be set after create to take effect.
    fadeIn_ = 0;
    fadeOut_ = 0;
    state_ = kAppearing;
    FCAnimationSurfaceContainer* first = cells_.frame(0);
    if (view == nullptr || first == nullptr || first->isEmpty() || !scobjLayerViewport::isLayerIndex(layer)) return;
    const int w = first->surface().width();
    const int h = first->surface().height();
    view->createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, -2, 0, -1, 0);
    UxLayerSurface* picture = view->getLayerSurface(layer);
    if (picture == nullptr) return;
    // Stored only once the layer has a picture, because a layer_ of 0 or more is what lets action
    // run.
    layer_ = layer;
    view->drawSurface(layer, first->surface(), 0, 256);
    // kAddAlpha changes nothing on a picture of another kind.
    if (isAddAlpha() && picture->getKind() == UxLayerSurface::k8Bit) {
        picture->setAdditive();
        if (FCLayerViewport* viewport = view->getViewport()) viewport->redrawLayerArea(layer, false);
    }
    view->showLayer(layer, 1, -1);
}

void TmAsyncFireflyObject::action(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed) {
    if (layer_ < 0 || state_ == kDisabled || view == nullptr) return;
    if (elapsed == 0) {
        // The first frame takes no step; with the clock back at 0 the first step comes after a
        // full step time.
        passTime_ = 0;
        return;
    }
    // Steps that were missed are not made up. With a step time of 120, a call at 130 steps and
    // stores 130, so the next step is due at 250; a call at 500 still makes a single step.
    if (elapsed - passTime_ < stepTime_) return;
    stepOnce(view, area, elapsed);
}

void TmAsyncFireflyObject::stepOnce(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed) {
    const int cell = sequence_.step(false);
    if (cell >= 0) {
        if (UxLayerSurface* picture = view->getLayerSurface(layer_)) cells_.drawFrame(*picture, 0, 0, cell);
    }
    int x = 0;
    int y = 0;
    // Leaving here skips the update of passTime_, so action tries again on the next frame, though
    // the sequence has already moved on by one.
    if (!FrameCountedLayer::positionOf(view, layer_, x, y)) return;
    // Only the local x and y change here; the layer follows at the end of the step. This runs in
    // each state, so an object also moves while it fades.
    position(x, y, area, elapsed);
    const int current = FrameCountedLayer::levelOf(view, layer_);
    switch (state_) {
    case kAppearing:
        // The fade-in is measured from this step.
        phaseStart_ = elapsed;
        stateTransitionNotify(fadeIn_ != 0 ? kFadingIn : kFlying, view, area, elapsed);
        break;
    case kFadingIn: {
        const int e = fadeLevel(level_, elapsed - phaseStart_, fadeIn_);
        // Reached when the fade time is up, or at once for a level of 0. notifyStable then sets
        // the exact level.
        if (e >= level_) {
            stateTransitionNotify(kFlying, view, area, elapsed);
        } else if (e != current) {
            setLevel(view, e);
        }
        break;
    }
    case kFlying:
        // Tests the place the object is about to take, not the one it is leaving.
        if (!checkEnd(area, x, y, elapsed)) break;
        if (fadeOut_ != 0) {
            phaseStart_ = elapsed;
            stateTransitionNotify(kFadingOut, view, area, elapsed);
        } else {
            setLevel(view, 0);
            stateTransitionNotify(kAppearing, view, area, elapsed);
            // notifyInit has already moved the layer to the start and may have picked a new
            // startX_. Without reading the start again, the moveTo below would put the layer back
            // where it left the area.
            x = startX_;
            y = startY_;
        }
        break;
    default: {
        // The level falls from level_ to 0: with level 256 and a fade-out of 1000 ms, 250 ms in
        // gives 256 - 64 = 192. A fadeOut_ of 0 gives 0 and restarts the object.
        const int d = level_ - fadeLevel(level_, elapsed - phaseStart_, fadeOut_);
        if (d <= 0) {
            setLevel(view, 0);
            stateTransitionNotify(kAppearing, view, area, elapsed);
            x = startX_;
            y = startY_;
        } else if (d != current) {
            setLevel(view, d);
        }
        break;
    }
    }
    moveTo(view, x, y);
    passTime_ = elapsed;
}

void TmAsyncFireflyObject::destroy(scobjLayerViewport* view) {
    if (layer_ >= 0 && view != nullptr) view->releaseLayer(layer_, false);
    // With layer_ at -1 a second destroy releases nothing, and action stays idle even after
    // enable.
    layer_ = -1;
    state_ = kDisabled;
    level_ = 16;
    phaseStart_ = 0;
    fadeIn_ = 0;
    fadeOut_ = 0;
}

void TmAsyncFireflyObject::stateTransitionNotify(int state, scobjLayerViewport* view, const FCRect& area,
                                                 pf::DWORD elapsed) {
    switch (state) {
    case kAppearing: notifyInit(view, area, elapsed); break;
    case kFadingIn: notifyPreStable(view, area, elapsed); break;
    case kFlying: notifyStable(view, area, elapsed); break;
    case kFadingOut: notifyPostStable(view, area, elapsed); break;
    default: break;
    }
    // Stored after the notification, so a notify method that asks state() still gets the state
    // being left.
    state_ = state;
}

void TmAsyncFireflyObject::position(int& /*x*/, int& /*y*/, const FCRect& /*area*/, pf::DWORD /*elapsed*/) {}

void TmAsyncFireflyObject::notifyInit(scobjLayerViewport* view, const FCRect& /*area*/, pf::DWORD /*elapsed*/) {
    moveTo(view, startX_, startY_);
}

void TmAsyncFireflyObject::notifyPreStable(scobjLayerViewport* /*view*/, const FCRect& /*area*/,
                                           pf::DWORD /*elapsed*/) {}

void TmAsyncFireflyObject::notifyStable(scobjLayerViewport* view, const FCRect& /*area*/, pf::DWORD /*elapsed*/) {
    setLevel(view, level_);
}

void TmAsyncFireflyObject::notifyPostStable(scobjLayerViewport* /*view*/, const FCRect& /*area*/,
                                            pf::DWORD /*elapsed*/) {}

bool TmAsyncFireflyObject::checkEnd(const FCRect& area, int x, int y, pf::DWORD /*elapsed*/) {
    // The right and bottom edges are outside: with a right edge of 800, x 799 stays in and 800
    // ends the flight. Only the layer's position counts, not the size of its picture.
    return x < area.getLeft() || x >= area.getRight() || y < area.getTop() || y >= area.getBottom();
}

void TmAsyncFireflyObject::moveTo(scobjLayerViewport* view, int x, int y) const {
    if (layer_ >= 0) FrameCountedLayer::moveTo(view, layer_, x, y);
}

void TmAsyncFireflyObject::setLevel(scobjLayerViewport* view, int level) const {
    if (layer_ >= 0 && view != nullptr) view->setLayerAlpha(layer_, level, FCLayerViewport::kNoTransition);
}

// ---- The firefly ----

void TmAFO_Firefly::create(scobjLayerViewport* view, pf::DWORD flags, const char* cells, int cellCount,
                           const char* sequence, pf::DWORD stepTime, int speed, int layer, int x, int y, int level) {
    speed_ = speed;
    // A view 1000 wide gives 100 plus 0..799, so x lies in 100..899.
    if (x == kUnset) x = kStartMargin + static_cast<int>(random().getRandom(clientWidth(view) - 2 * kStartMargin));
    if (y == kUnset) y = clientHeight(view) - kStartLift;
    TmAsyncFireflyObject::create(view, flags, layer, x, y, level, cells, cellCount, sequence, stepTime);
    // The draw gives 7, 8 or 9, which setDir masks to 7, 0 or 1. This and the pattern come after
    // the base's create, which sets the sequence that setPattern steps.
    setDir(static_cast<int>(7 + random().getRandom(3)));
    setPattern(static_cast<int>(random().getRandom(6)));
}

void TmAFO_Firefly::position(int& x, int& y, const FCRect& /*area*/, pf::DWORD /*elapsed*/) {
    // Draws of 0..90 fly straight on, 91..95 turn left and 96..100 turn right.
    direction_ = turn(direction_, static_cast<int>(random().getRandom(101)), 91, 96);
    moveInDirection(direction_, speed_, x, y);
}

void TmAFO_Firefly::notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed) {
    // Drawn before the base moves the layer to the start. Each restart picks a new x, even when
    // create was given one, while the start y and the direction carry over.
    setStartX(kStartMargin + static_cast<int>(random().getRandom(clientWidth(view) - 2 * kStartMargin)));
    TmAsyncFireflyObject::notifyInit(view, area, elapsed);
}
