// TmAsyncTransform: animates the two rectangles of one or more layers by the
// effect clock: the source rectangle (the part of the layer's picture that
// is shown: panning and zooming inside it) and the screen rectangle (where
// the layer appears: moving and resizing it). Each layer has its own delay,
// duration and easing curve. Every rectangle the layers leave or enter is
// marked dirty. The effect ends on the frame after its last layer arrived.
// The scheduler's transform slots (UxAsyncSubsystemTransform.cpp) own it.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler prepares, finishes and replays entries under the same lock or
// while the effect is not registered.
#pragma once

#include <vector>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"

class FCLayerSurface;
class FCLayerViewport;
class UxAdvSystem;
class scobjLayerViewport;

class TmAsyncTransform : public FCAsyncEffect {
public:
    static constexpr int kKind = 47;

    // Entry flags.
    static constexpr pf::DWORD kAnimateSource = 0x1;
    static constexpr pf::DWORD kAnimateScreen = 0x2;
    // No re-render and update of the layer when the entry is finished.
    static constexpr pf::DWORD kNoFinalUpdate = 0x2000;
    // The layer in high-quality mode while the transform runs.
    static constexpr pf::DWORD kHighQuality = 0x4000;
    static constexpr pf::DWORD kDone = 0x1000000;

    // Finishing modes.
    static constexpr pf::DWORD kFinishRects = 0x1;
    // A layer in high-quality mode is not re-rendered.
    static constexpr pf::DWORD kFinishSkipHighQuality = 0x2;
    // No dirty marks and no layer updates.
    static constexpr pf::DWORD kFinishQuiet = 0x10;

    // Phases.
    static constexpr int kNotStarted = 0;
    static constexpr int kRunning = 1;
    static constexpr int kAllArrived = 9;
    static constexpr int kFinished = -1;

    // One transformed layer.
    struct TmAsyncTransformData {
        int layer = 0;
        int curve = 0;
        pf::DWORD delay = 0;
        pf::DWORD duration = 0;
        pf::DWORD flags = 0;
        FCRect sourceFrom;
        FCRect sourceTo;
        FCRect screenFrom;
        FCRect screenTo;
        // The rectangles set last, valid once started.
        FCRect sourceNow;
        FCRect screenNow;
        bool started = false;

        bool isDone() const { return (flags & kDone) != 0; }
        // One frame at t ms after the effect's start; true once the entry is
        // done (also for a layer that is not in use).
        bool step(FCLayerViewport& viewport, pf::DWORD t);
        // The entry finished with the mode bits.
        void finish(FCLayerViewport& viewport, pf::DWORD mode) const;

    private:
        bool moveTowards(FCLayerViewport& viewport, FCLayerSurface& layer, pf::DWORD t);
        void jumpToEnd(FCLayerSurface& layer, FCRect& area) const;
        FCRect between(const FCRect& from, const FCRect& to, pf::DWORD t) const;
    };

    // No entries, start 0, then prepare with the other arguments.
    TmAsyncTransform(UxAdvSystem* owner, int layer, pf::DWORD duration, pf::DWORD delay, int curve, pf::DWORD flags,
                     const FCRect& sourceFrom, const FCRect& sourceTo, const FCRect& screenFrom,
                     const FCRect& screenTo);
    ~TmAsyncTransform() override = default;

    // An entry for the layer; the rectangles of the parts the flags
    // animate are kept. A negative layer adds nothing.
    void prepare(int layer, pf::DWORD duration, pf::DWORD delay, int curve, pf::DWORD flags,
                 const FCRect& sourceFrom, const FCRect& sourceTo, const FCRect& screenFrom, const FCRect& screenTo);

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // Every entry finished with the mode bits.
    void endResampling(scobjLayerViewport* view, pf::DWORD mode);
    // Every entry that is not done starts again from where it stands, at
    // once, over duration; the clock restarts at the next frame.
    void re_prepare(scobjLayerViewport* view, pf::DWORD duration);
    // The layers of the entries with kHighQuality switched to high quality;
    // an entry whose layer was in that mode already (or is not in use)
    // drops the flag, so that leaveHQ leaves that layer alone.
    void enterHQ(scobjLayerViewport& view);
    void leaveHQ(scobjLayerViewport& view);

    UxAdvSystem* getOwner() const { return owner_; }
    int getEntryCount() const { return static_cast<int>(entries_.size()); }
    const TmAsyncTransformData& getEntry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

private:
    UxAdvSystem* owner_;
    std::vector<TmAsyncTransformData> entries_;
    pf::DWORD start_ = 0;
};
