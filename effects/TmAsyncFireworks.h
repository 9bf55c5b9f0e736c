// TmAsyncFireworks: fireworks in a run of consecutive layers, generator i
// drawing into layer lid + i. Every 80 ms of the effect clock a pass steps
// each burning generator and marks the area it drew dirty; an idle
// generator fires again: in the automatic mode (generator 0 has no sound
// index) its recorded burst at a random point of the launch area, in the
// manual mode first its pending burst, else its recorded one. Bursts start
// sounds on a range of the scenario's sound channels, no two within 100 ms
// and none on a channel that still plays, unless the system mutes sound
// effects. Once stopped, the effect ends in the first pass in which nothing
// burns.
//
// An effect made with no generators (a count outside 0..29 gives none)
// draws nothing and ends in the first pass after its stop.
//
// Threads and locks: exec runs on the render thread under the viewport
// lock and takes the effect's own lock inside it. The generator operations
// (prepare, prepareChips, endPrepareChips, remove, flushSeq) run on the
// scenario thread under the effect's lock; prepare, which reads the
// layer's picture, takes the viewport lock first, in the render thread's
// order. The stop flag is an atomic that a pass only reads; the template's
// sequences belong to the scenario thread.
#pragma once

#include <atomic>
#include <memory>

#include "animation/FCEFFireworks.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxStaticRandom.h"

class UxAdvSystem;

class TmAsyncFireworks : public FCAsyncEffect {
public:
    static constexpr int kKind = 31;
    static constexpr int kMaxGenerators = 29;
    static constexpr int kSoundCount = 8;
    // The pass interval and the least gap between two sounds, in ms.
    static constexpr pf::DWORD kPassInterval = 80;
    static constexpr pf::DWORD kSoundGap = 100;
    // The burst sound of the automatic mode: sound 1 on the second channel,
    // sound 0 on the others.
    static constexpr int kBurstSound = FCEFFireworks::kNoSound;
    // The sound channels of the scenario object.
    static constexpr int kChannelCount = 64;
    // The system's mute kind of sound effects.
    static constexpr int kMuteEffectKind = 16;

    // count generators (none for a count outside 0..29) for layers lid on,
    // launching in (x, y, width, height).
    TmAsyncFireworks(int count, int lid, int x, int y, int width, int height);
    // The effect's channels stopped when it has any.
    ~TmAsyncFireworks() override;

    int who() const override { return kKind; }
    // -1, raised to lid + count - 1.
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;

    // A burst for generator index: held pending while the generator burns,
    // otherwise created now with its sound index and the fireworks palette
    // on its layer's picture.
    void prepare(scobjLayerViewport* view, int index, int count, int x, int y, int angle, int sound);
    // A chip group of the generator's pending burst while one is described,
    // else set up and recorded.
    void prepareChips(int index, const FIREWORKS_DATA& group);
    void prepareChips(int index, int first, int count, int colour, int life, int lifeRandom, int points, int x0,
                      int y0, float speed, float speedRandom, float angle, float spread, pf::DWORD flags,
                      int sequence);
    // The pending burst described: it fires once the generator is idle.
    void endPrepareChips(int index);
    // The generator finishes its burst and fires no more.
    void remove(int index);
    // The template's sequence from the text's "."-separated numbers; with
    // flush every generator takes the template's sequences.
    void prepareSeq(int sequence, const char* text, bool flush);
    void flushSeq();
    void stop() { stop_.store(true); }
    bool isStopped() const { return stop_.load(); }

    void getLayerData(int& lid, int& count) const {
        lid = lid_;
        count = layerCount_;
    }
    const FCRect& getArea() const { return area_; }
    int getLid() const { return lid_; }
    int getLayerCount() const { return layerCount_; }
    // Generator index, or null outside 0..count-1.
    FCEFFireworks* generator(int index) const;
    FCCriticalSection& getLock() { return lock_; }

    // The system asked for the mute, the channels first .. first + count - 1
    // and the eight sounds (a null sound 0 is none; a null sound 1..7 is
    // sound 0).
    void prepareSound(UxAdvSystem* system, int firstChannel, int channelCount, const char* sound0,
                      const char* sound1, const char* sound2, const char* sound3, const char* sound4,
                      const char* sound5, const char* sound6, const char* sound7);

private:
    bool isValidSound() const { return channelCount_ > 0; }
    // A burst's sound at now: index kBurstSound or 0..7; dropped within
    // 100 ms of the last one, or when every channel plays.
    void sound(pf::DWORD now, int index);
    // The channel range cut to the scenario's channels.
    int firstUsableChannel() const;
    int endUsableChannel() const;
    void randomPoint(int& x, int& y);
    // The layer's picture, and its drawn area marked dirty.
    static UxLayerSurface* surfaceOf(scobjLayerViewport* view, int layer);
    static void markDrawn(scobjLayerViewport* view, int layer, const FCRect& drawn);
    // One pass of each mode; false when something burned.
    bool passAutomatic(scobjLayerViewport* view, pf::DWORD now);
    bool passManual(scobjLayerViewport* view, pf::DWORD now);

    std::unique_ptr<FCEFFireworks[]> layers_;
    int layerCount_ = 0;
    int lid_ = 0;
    FCCriticalSection lock_;
    FCRect area_;
    // Made with no outputs discarded: every fireworks effect draws the
    // same launch points.
    UxStaticRandom random_{0};
    pf::DWORD startTime_ = 0;
    pf::DWORD lastStep_ = 0;
    std::atomic<bool> stop_{false};
    // Holds the sequences being prepared.
    FCEFFireworks template_;
    UxAdvSystem* system_ = nullptr;
    FCString sounds_[kSoundCount];
    int firstChannel_ = 0;
    int channelCount_ = 0;
    pf::DWORD lastSound_ = 0;
    // No sound has started since the first tick: the 100 ms gap waits for
    // one.
    bool sounded_ = false;
};
