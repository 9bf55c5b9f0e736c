// TmAsyncMagnify: zooms or pans the viewport's background. It keeps a
// picture (a copy of the background taken when it is made, or a given
// 32-bit picture) and on every frame stretches a rectangle of it over the
// whole background, the rectangle moving from a start to an end rectangle
// over the duration on an easing curve: a smaller end rectangle zooms in,
// a larger one out, one of the same size pans. Frames are drawn only when
// the rectangle changed, by nearest neighbour unless always-high-quality is
// set; the last one can be redrawn with the resampler one frame later
// (hqResize). A motion-blur trail can follow the frames, and the adventure
// system's event clippers can be moved along.
//
// Phases: 0 not started, 1 running, 9 the high-quality final frame
// pending, −1 finished.
//
// Threads: exec runs on the render thread under the viewport lock; the
// setters run on the scenario thread, under the same lock while the zoom
// is registered.
#pragma once

#include "effects/CameraPicture.h"
#include "effects/FCAsyncEffect.h"
#include "effects/MotionBlur.h"
#include "foundation/FCRect.h"

class FCLayerViewport;
class FCVSurface24;
class UxAdvSystem;

class TmAsyncMagnify : public FCAsyncEffect {
public:
    static constexpr int kKind = 39;
    // Flags.
    static constexpr pf::DWORD kAlwaysHQ = 0x1;
    static constexpr pf::DWORD kClip = 0x2;
    static constexpr pf::DWORD kEventClipper = 0x80;
    static constexpr int kPhaseHQ = 9;

    // startRect (sx, sy, sx + sw, sy + sh) and endRect likewise, both
    // normalised; without a source the picture is a copy of the view's
    // background; kClip cuts the end rectangle to the picture. The owner
    // answers for the event clippers (through EffectsServices).
    TmAsyncMagnify(UxAdvSystem* owner, scobjLayerViewport* view, int sx, int sy, int sw, int sh, int ex, int ey,
                   int ew, int eh, pf::DWORD duration, FCVSurface24* source, pf::DWORD flags);
    ~TmAsyncMagnify() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    void setMode(int curve) { mode_ = curve; }
    int mode() const { return mode_; }
    void setHQResize(bool on) { hqResize_ = on; }
    bool isHQResize() const { return hqResize_; }
    void setAlwaysHQ(bool on);
    void clearAlwaysHQ() { setAlwaysHQ(false); }
    bool isAlwaysHQ() const { return (flags_ & kAlwaysHQ) != 0; }
    void setClip(bool on);
    void clearClip() { setClip(false); }
    bool isClip() const { return (flags_ & kClip) != 0; }
    bool isEventClipper() const { return (flags_ & kEventClipper) != 0; }
    pf::DWORD flags() const { return flags_; }
    bool isEnd() const { return getPhase() < 0; }
    int phase() const { return getPhase(); }
    const FCRect& nowRect() const { return nowRect_; }
    const FCRect& startRect() const { return startRect_; }
    const FCRect& endRect() const { return endRect_; }
    FCVSurface24* source() const { return source_.get(); }
    bool ownsSource() const { return source_.owns(); }
    pf::DWORD duration() const { return duration_; }

    // See MotionBlur::set, with the picture as the source.
    void setBlur(int level) { blur_.set(level, source_.get()); }
    void clearBlur() { setBlur(0); }
    int blur() const { return blur_.level(); }

    // The rectangle shown now (the end rectangle with toEnd) stretched over
    // the whole destination: the resampler with hqResize, else the fast
    // stretch; the clippers follow it. Nothing without a picture or with
    // an empty rectangle.
    void resampling(FCVSurface24& destination, bool toEnd);
    // The same onto the view's background, which is then marked dirty when
    // invalidate asks for it.
    void resampling(scobjLayerViewport& view, bool invalidate, bool toEnd);

    // Marks that the owner has event clippers (the scheduler's exec asks
    // the owner).
    void setEventClipper() { flags_ |= kEventClipper; }

    // How many frames every zoom of the process has drawn with the
    // resampler because of hqResize (a committed clip draws one): what
    // tells how often a clip was committed.
    static unsigned long hqResizeFrames();

private:
    // The rectangle of the picture over the whole background, by nearest
    // neighbour (colour and alpha).
    void stretchNearest(FCVSurface24& background, const FCRect& rect);
    void followClippers(const FCRect& rect);
    void markDirty(FCLayerViewport& viewport, const FCVSurface24& background);
    // Phase 1: the frame at t.
    void execRunning(FCLayerViewport& viewport, FCVSurface24& background, pf::DWORD t);
    // The rectangle of the picture resampled over the whole background,
    // counted in hqResizeFrames.
    void resampleHQ(FCVSurface24& background, const FCRect& rect);

    UxAdvSystem* owner_;
    pf::DWORD duration_;
    int mode_ = 0;
    FCRect startRect_;
    FCRect endRect_;
    CameraPicture source_;
    pf::DWORD flags_;
    MotionBlur blur_;
    pf::DWORD start_ = 0;
    FCRect nowRect_;
    bool hqResize_ = false;
};
