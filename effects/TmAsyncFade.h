// TmAsyncFade: moves the levels (0 invisible .. 16 opaque) of any number of
// layers over time, each layer after its own delay: straight to a target
// level over a duration, or through a sequence of steps (a level, a time
// and an easing curve each; a negative level holds the layer, −3 ends the
// sequence, which otherwise starts over). The effect ends when every layer
// is done. Levels are written only when they change.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scheduler adds entries and changes delays under the same lock.
#pragma once

#include <memory>
#include <vector>

#include "effects/FCAsyncEffect.h"

// One step of a step-mode fade.
struct TmAsyncFadeSeq {
    // Bit of the flag word: the step has just become current and starts at
    // the next frame.
    static constexpr pf::DWORD kStartPending = 0x1;
    // The level that ends the sequence.
    static constexpr int kEndLevel = -3;

    int level = 0;
    pf::DWORD time = 0;
    int curve = 0;
    pf::DWORD flags = 0;
};

// One faded layer.
class TmAsyncFadeData {
public:
    // A delay that marks a finished entry; a from level taken from the
    // layer when the delay is over.
    static constexpr pf::DWORD kFinished = 0xFFFFFFFF;
    static constexpr int kFromLayer = -1;

    TmAsyncFadeData(pf::DWORD duration, int layer, int from, int to, pf::DWORD delay)
        : layer_(layer), from_(from), to_(to), duration_(duration), delay_(delay) {}

    // A step {level, time, curve}; the entry is then in step mode (its own
    // target and duration are no longer used). Nothing for a negative layer.
    void appendSeq(int level, int time, int curve);
    // One frame at elapsed ms after the fade's start; true while running.
    bool exec(scobjLayerViewport* view, pf::DWORD elapsed);
    // The layer at its target: the current step's level in step mode (a
    // negative one, or no current step, leaves it), then its rectangle
    // marked dirty.
    void renderLast(scobjLayerViewport* view);

    int getLayer() const { return layer_; }
    int getFrom() const { return from_; }
    int getTo() const { return to_; }
    pf::DWORD getDelay() const { return delay_; }
    void setDelay(pf::DWORD delay) { delay_ = delay; }
    bool isStepMode() const { return !steps_.empty(); }

private:
    bool execPlain(scobjLayerViewport* view, pf::DWORD t, int cur);
    bool execSteps(scobjLayerViewport* view, pf::DWORD t, int cur);

    int layer_;
    int from_;
    int to_;
    // Plain: the length; step mode: the current step's end after the delay.
    pf::DWORD duration_;
    pf::DWORD delay_;
    std::vector<TmAsyncFadeSeq> steps_;
    // The current step; −1 before the first and after the last.
    int cursor_ = -1;
};

class TmAsyncFade : public FCAsyncEffect {
public:
    static constexpr int kKind = 36;
    using TmAsyncFadeData = ::TmAsyncFadeData;
    using TmAsyncFadeSeq = ::TmAsyncFadeSeq;

    TmAsyncFade() = default;
    // prepare with the values.
    TmAsyncFade(scobjLayerViewport* view, pf::DWORD duration, int layer, int level, pf::DWORD delay);
    ~TmAsyncFade() override = default;

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // A new entry for the layer to the level; it starts from the layer's
    // present level (read now without delay, when the delay is over
    // otherwise). Null, and nothing added, for a layer outside 0..223.
    TmAsyncFadeData* prepare(scobjLayerViewport* view, pf::DWORD duration, int layer, int level, pf::DWORD delay);
    // Every entry's delay, finished ones included.
    void prepareDelay(pf::DWORD delay);
    // Every layer at its target in one composed frame (the viewport's
    // update lock held meanwhile, released with display effect 1).
    void renderLast(scobjLayerViewport* view);
    // renderLast on the viewport the entries were prepared with.
    void renderLast() { renderLast(view_); }
    int getEntryCount() const { return static_cast<int>(entries_.size()); }

    // A layer's level (0 without a viewport), and the write of a level that
    // differs from cur: set (no display effect), then the layer marked
    // dirty. Shared by the fade effects.
    static int readLevel(scobjLayerViewport* view, int layer);
    static void writeLevel(scobjLayerViewport* view, int layer, int level, int cur);

private:
    std::vector<std::unique_ptr<TmAsyncFadeData>> entries_;
    pf::DWORD start_ = 0;
    // The viewport of the last prepare.
    scobjLayerViewport* view_ = nullptr;
};
