// TmAsyncFireflyObject: one object of a firefly effect (TmAsyncFirefly): a
// layer showing cells of an animation surface in the order of a looping
// sequence. Every step time it shows the next cell, moves, and goes through
// its states: appearing, fading in, flying until it leaves the effect's
// area, fading out, and appearing again from its start place. The base
// flies nowhere; TmAFO_Firefly wanders in eight directions, now and then
// turning, and starts again from a new random place at the bottom.
//
// The objects draw from their own generator (TmAsyncFireflyObject::random),
// not from the one the other effects share.
//
// Threads: create runs on the scenario thread before the effect is
// registered; action runs on the render thread under the viewport lock.
#pragma once

#include "animation/FCAnimationSequence.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "surface/FCAnimationSurface.h"

class UxStaticRandom;
class scobjLayerViewport;

class TmAsyncFireflyObject {
public:
    // States.
    static constexpr int kAppearing = 0;
    static constexpr int kFadingIn = 1;
    static constexpr int kFlying = 2;
    static constexpr int kFadingOut = 3;
    static constexpr int kDisabled = 4;
    // Flags: the layer's picture drawn additively.
    static constexpr pf::DWORD kAddAlpha = 0x1;
    static constexpr pf::DWORD kDefaultStepTime = 120;
    // A coordinate that asks for a place of the object's own choosing.
    static constexpr int kUnset = -12345;

    TmAsyncFireflyObject();
    virtual ~TmAsyncFireflyObject();
    TmAsyncFireflyObject(const TmAsyncFireflyObject&) = delete;
    TmAsyncFireflyObject& operator=(const TmAsyncFireflyObject&) = delete;
    bool operator==(const TmAsyncFireflyObject& other) const { return this == &other; }

    // Start place, step time, flags, level and layer stored; cellCount
    // cells cut from the file, the sequence text set (looping); the layer
    // made of cell 0's size at (x, y) with cell 0's colours (additive with
    // kAddAlpha) and shown; no fades; appearing. Without a cell 0 no layer
    // is made and the object stays idle.
    virtual void create(scobjLayerViewport* view, pf::DWORD flags, int layer, int x, int y, int level,
                        const char* cells, int cellCount, const char* sequence, pf::DWORD stepTime);
    // One step at elapsed ms of the effect (1 or more; 0 only resets).
    void action(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed);
    // The layer released; no layer, disabled, level 16, no fades.
    void destroy(scobjLayerViewport* view);
    void enable() { state_ = kAppearing; }
    void disable() { state_ = kDisabled; }

    bool isValid() const { return layer_ >= 0; }
    int lid() const { return layer_; }
    int state() const { return state_; }
    pf::DWORD passTime() const { return passTime_; }
    bool isAddAlpha() const { return (flags_ & kAddAlpha) != 0; }
    int startX() const { return startX_; }
    int startY() const { return startY_; }
    int level() const { return level_; }
    const FCAnimationSequence& sequence() const { return sequence_; }
    void setFadeIn(pf::DWORD time) { fadeIn_ = time; }
    void setFadeOut(pf::DWORD time) { fadeOut_ = time; }
    void setFade(pf::DWORD in, pf::DWORD out) {
        fadeIn_ = in;
        fadeOut_ = out;
    }

    // The generator of the time-based objects.
    static UxStaticRandom& random();

    // ---- Motion shared with the frame-counted objects ----

    // Directions: 0 up, then clockwise to 7 up-left.
    static constexpr int kDirectionCount = 8;
    // (x, y) moved by speed in the direction.
    static void moveInDirection(int direction, int speed, int& x, int& y);
    // The direction turned one step counter-clockwise for r in
    // leftFrom .. rightFrom − 1, clockwise for r from rightFrom to 100.
    static int turn(int direction, int r, int leftFrom, int rightFrom);
    // Steps the sequence until n − 1 cells have passed (n of 0 or 1:
    // none), so that objects made together do not blink in step.
    static void skipCells(FCAnimationSequence& sequence, int n);
    // The level after part of total ms (unsigned) of a fade to level.
    static int fadeLevel(int level, pf::DWORD part, pf::DWORD total);
    // The viewport's client size, 0 without one.
    static int clientWidth(scobjLayerViewport* view);
    static int clientHeight(scobjLayerViewport* view);

protected:
    // The next place; the base stays.
    virtual void position(int& x, int& y, const FCRect& area, pf::DWORD elapsed);
    virtual void notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed);
    virtual void notifyPreStable(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed);
    virtual void notifyStable(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed);
    virtual void notifyPostStable(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed);
    // (x, y) outside the area.
    virtual bool checkEnd(const FCRect& area, int x, int y, pf::DWORD elapsed);

    // The layer moved to (x, y), its old and new areas marked dirty.
    void moveTo(scobjLayerViewport* view, int x, int y) const;
    void setLevel(scobjLayerViewport* view, int level) const;
    void setStartX(int x) { startX_ = x; }
    FCAnimationSequence& sequenceToStep() { return sequence_; }
    void setStart(int x, int y) {
        startX_ = x;
        startY_ = y;
    }
    // Steps 3 to 6 of action: the next cell, the move and the state at
    // now (the frame-counted objects step on every call).
    void stepOnce(scobjLayerViewport* view, const FCRect& area, pf::DWORD now);

private:
    // The new state's notification, then the state.
    void stateTransitionNotify(int state, scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed);

    int layer_ = -1;
    FCAnimationSurface cells_;
    FCAnimationSequence sequence_;
    int startX_ = 0;
    int startY_ = 0;
    int level_ = 0;
    pf::DWORD stepTime_ = kDefaultStepTime;
    pf::DWORD flags_ = 0;
    pf::DWORD fadeIn_ = 0;
    pf::DWORD fadeOut_ = 0;
    int state_ = kDisabled;
    pf::DWORD passTime_ = 0;
    pf::DWORD phaseStart_ = 0;
};

// TmAFO_Firefly: a firefly that starts low on the view, flies upwards in
// one of eight directions at speed pixels a step, turns now and then, and
// starts again from a new random x.
class TmAFO_Firefly : public TmAsyncFireflyObject {
public:
    TmAFO_Firefly() = default;
    ~TmAFO_Firefly() override = default;

    // x kUnset: 100 + random (client width − 200); y kUnset: client height
    // − 16. Then the base's create, a direction up-left, up or up-right,
    // and the sequence moved on by a random 0 .. 5 cells.
    void create(scobjLayerViewport* view, pf::DWORD flags, const char* cells, int cellCount, const char* sequence,
                pf::DWORD stepTime, int speed, int layer, int x, int y, int level);

    int direction() const { return direction_; }
    int speed() const { return speed_; }

    // The start margin of a random x from either side of the view.
    static constexpr int kStartMargin = 100;
    // The start height of kUnset above the view's bottom.
    static constexpr int kStartLift = 16;

protected:
    void position(int& x, int& y, const FCRect& area, pf::DWORD elapsed) override;
    void notifyInit(scobjLayerViewport* view, const FCRect& area, pf::DWORD elapsed) override;

private:
    using TmAsyncFireflyObject::create;
    void setDir(int direction) { direction_ = direction & (kDirectionCount - 1); }
    void setPattern(int n) { skipCells(sequenceToStep(), n); }

    int direction_ = 0;
    int speed_ = 1;
};
