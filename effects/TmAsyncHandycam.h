// TmAsyncHandycam: a hand-held camera on the viewport's background. It
// keeps a picture (a copy of the background taken when it is made, or a
// given 32-bit picture) and shows a rectangle of it stretched over the
// whole background, moving the rectangle in endless random legs: an offset
// along a main axis and a smaller one along the other, each leg with its
// own duration, always inside the valid area. The main offset can
// alternate its sign; a motion-blur trail can follow; the picture can
// cross-fade to a new one while the camera moves; new parameters (the
// change set) take effect at the end of a leg, moving to a new initial
// rectangle first when it differs; asked to stop, the camera ends at once
// or first returns to its initial rectangle.
//
// Phases: 0 a leg about to start (its clock starts at the next frame),
// 1 running, −1 finished.
//
// Threads: exec runs on the render thread under the viewport lock. Every
// other operation on a registered camera (the setters, the change set, the
// stop request, the picture change) runs on the scenario thread under the
// same lock; the scheduler's camera slot takes it.
#pragma once

#include <memory>

#include "effects/CameraPicture.h"
#include "effects/FCAsyncEffect.h"
#include "effects/MotionBlur.h"
#include "foundation/FCRect.h"
#include "foundation/UxStaticRandom.h"

class FCLayerViewport;
class FCVSurface24;

class TmAsyncHandycam : public FCAsyncEffect {
public:
    static constexpr int kKind = 40;
    // Flags: the parameters (kParameterFlags) and the state bits.
    static constexpr pf::DWORD kMainY = 0x1;
    static constexpr pf::DWORD kInitPos = 0x2;
    static constexpr pf::DWORD kReflect = 0x4;
    static constexpr pf::DWORD kParameterFlags = kMainY | kInitPos | kReflect;
    static constexpr pf::DWORD kExitChanging = 0x08000000;
    static constexpr pf::DWORD kChanging = 0x10000000;
    static constexpr pf::DWORD kUpdateParam = 0x20000000;
    static constexpr pf::DWORD kExit = 0x40000000;
    static constexpr pf::DWORD kReflection = 0x80000000;

    // The parameters a camera runs with; the change set is another copy.
    struct Params {
        FCRect initRect;
        FCRect validRect;
        int mainMin = 8;
        int mainMax = 8;
        pf::DWORD timeMin = 300;
        pf::DWORD timeMax = 300;
        int subMin = 4;
        int subMax = 8;
        pf::DWORD flags = kReflect;
        int blur = 0;
        int mode = 0;
        bool hqResize = false;

        void setRangeMain(int min, int max) {
            mainMin = min;
            mainMax = max;
        }
        void setRangeSub(int min, int max) {
            subMin = min;
            subMax = max;
        }
        void setRangeTime(pf::DWORD min, pf::DWORD max) {
            timeMin = min;
            timeMax = max;
        }
        // The parameter bits of the word taken; the state bits stay.
        void setParameterFlags(pf::DWORD word) { flags = (flags & ~kParameterFlags) | (word & kParameterFlags); }
    };

    // The generator of every random value of the cameras.
    static UxStaticRandom m_rnd;

    // The defaults; without a source the picture is a copy of the view's
    // background. The change set starts as the parameters.
    TmAsyncHandycam(scobjLayerViewport* view, FCVSurface24* source);
    ~TmAsyncHandycam() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // ---- Parameters ----

    // (x, y, x + w, y + h), normalised.
    void setRcInit(int x, int y, int w, int h) { params_.initRect.setXYWH(x, y, w, h); }
    void setRcValid(int x, int y, int w, int h) { params_.validRect.setXYWH(x, y, w, h); }
    void setRangeMain(int min, int max) { params_.setRangeMain(min, max); }
    void setRangeSub(int min, int max) { params_.setRangeSub(min, max); }
    void setRangeTime(pf::DWORD min, pf::DWORD max) { params_.setRangeTime(min, max); }
    void setMode(int curve) { params_.mode = curve; }
    void setHQResize(bool on) { params_.hqResize = on; }
    void setMainY() { params_.flags |= kMainY; }
    void clearMainY() { params_.flags &= ~kMainY; }
    bool isMainX() const { return (params_.flags & kMainY) == 0; }
    void setInitPos() { params_.flags |= kInitPos; }
    void clearInitPos() { params_.flags &= ~kInitPos; }
    bool isInitPos() const { return (params_.flags & kInitPos) != 0; }
    void setReflect() { params_.flags |= kReflect; }
    void clearReflect() { params_.flags &= ~kReflect; }
    bool isReflect() const { return (params_.flags & kReflect) != 0; }
    // The parameter bits of flags taken; the state bits stay.
    void setParameterFlags(pf::DWORD flags) { params_.setParameterFlags(flags); }
    // See MotionBlur::set, with the picture as the source.
    void setBlur(int level) { blur_.set(level, source_.get()); }
    void clearBlur() { setBlur(0); }

    // The stop request: the camera ends at the next drawn frame or leg end
    // (after a return leg with kInitPos).
    void exitRequest() { params_.flags |= kExit; }
    bool isExit() const { return (params_.flags & kExit) != 0; }
    bool isExitChanging() const { return (params_.flags & kExitChanging) != 0; }
    bool isChanging() const { return (params_.flags & kChanging) != 0; }
    bool isUpdateParam() const { return (params_.flags & kUpdateParam) != 0; }

    // ---- The change set ----

    // Every parameter copied into the change set; a running picture
    // cross-fade ends where it stands (the picture keeps its last blend).
    void c_init();
    void c_setRcInit(int x, int y, int w, int h) { change_.initRect.setXYWH(x, y, w, h); }
    void c_setRcValid(int x, int y, int w, int h) { change_.validRect.setXYWH(x, y, w, h); }
    void c_setRangeMain(int min, int max) { change_.setRangeMain(min, max); }
    void c_setRangeSub(int min, int max) { change_.setRangeSub(min, max); }
    void c_setRangeTime(pf::DWORD min, pf::DWORD max) { change_.setRangeTime(min, max); }
    void c_setBlur(int level) { change_.blur = level; }
    void c_setMode(int curve) { change_.mode = curve; }
    void c_setHQResize(bool on) { change_.hqResize = on; }
    void c_setMainY() { change_.flags |= kMainY; }
    void c_clearMainY() { change_.flags &= ~kMainY; }
    void c_setInitPos() { change_.flags |= kInitPos; }
    void c_clearInitPos() { change_.flags &= ~kInitPos; }
    void c_setReflect() { change_.flags |= kReflect; }
    void c_clearReflect() { change_.flags &= ~kReflect; }
    void c_setParameterFlags(pf::DWORD flags) { change_.setParameterFlags(flags); }
    // The change set applied at the end of the leg in progress; the move
    // to a new initial rectangle takes time ms on the curve.
    void updataParamRequest(pf::DWORD time, int curve);

    // ---- Legs and the picture ----

    // A new leg from the initial rectangle (fromInit) or from where the
    // camera stands.
    void initWork(bool fromInit);
    // The area (x, y, w, h) of the picture into the camera's picture:
    // copied when it has the picture's size, else resampled over it; at
    // once with time 0, else cross-faded over time ms while the camera
    // moves. Nothing without a picture.
    void c_draw(FCVSurface24& picture, int x, int y, int w, int h, pf::DWORD time);
    void c_draw(FCVSurface24& picture, const FCRect& rect);
    // The rectangle (nowRect when null) stretched over the whole
    // destination: the resampler with hqResize, else the fast stretch.
    // Nothing without a picture or while nowRect is empty.
    void resampling(FCVSurface24& destination, const FCRect* rect);
    // The same onto the view's background, then marked dirty when asked.
    void resampling(scobjLayerViewport& view, bool invalidate, const FCRect* rect);

    // ---- Reading ----

    const Params& params() const { return params_; }
    const Params& changeSet() const { return change_; }
    const FCRect& initRect() const { return params_.initRect; }
    const FCRect& nowRect() const { return nowRect_; }
    const FCRect& legFrom() const { return legFrom_; }
    const FCRect& legTo() const { return legTo_; }
    pf::DWORD legTime() const { return legTime_; }
    int blur() const { return blur_.level(); }
    int phase() const { return getPhase(); }
    FCVSurface24* source() const { return source_.get(); }
    bool isCrossFading() const { return fadeNew_ != nullptr; }
    int fadeLevel() const { return fadeLevel_; }

private:
    // The return leg to the initial rectangle (kExitChanging) from where
    // the camera stands; false when it stands there already.
    bool setExitChanging();
    // The change set taken; true when a change leg to the new initial
    // rectangle starts.
    bool execUpdateParam();
    // The picture cross-fade's frame.
    void stepCrossFade(pf::DWORD now);
    // Ends a cross-fade, dropping its pictures.
    void destroyDrawWork();
    // The area (x, y, w, h) of the picture over the whole destination.
    static void putArea(FCVSurface24& picture, FCVSurface24& destination, int x, int y, int w, int h);
    // With a stop requested and no return leg: ends, or starts the return
    // leg.
    void handleStopRequest();
    // The end of a leg: the next leg, the return or the end.
    void finishLeg();
    void drawRect(FCVSurface24& background, const FCRect& rect);
    void finish();

    Params params_;
    pf::DWORD legTime_ = 0;
    FCRect legFrom_;
    FCRect legTo_;
    CameraPicture source_;
    MotionBlur blur_;
    pf::DWORD legStart_ = 0;
    FCRect nowRect_;
    Params change_;
    pf::DWORD changeTime_ = 0;
    int changeCurve_ = 0;
    std::unique_ptr<FCVSurface24> fadeNew_;
    std::unique_ptr<FCVSurface24> fadeOld_;
    int fadeLevel_ = 0;
    pf::DWORD fadeTime_ = 0;
    pf::DWORD fadeStart_ = 0;
    bool fadeStarted_ = false;
};
