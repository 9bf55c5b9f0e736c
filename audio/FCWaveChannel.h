// FCWaveChannel: one sound stream of the wave device. Opened with a file
// or an archive entry, it creates the decoder that fits, decodes ahead into
// a queue of blocks of 2048 frames and hands one block per output buffer to
// the device's mixer, scaled by its left and right volumes. It loops,
// repeats after a pause, fades in 100 ms steps and tells attached notify
// objects, block by block, whether it sounds, and when it stops.
//
// The queues, volumes and notify objects are guarded by the channel's lock;
// the status word is atomic. Timers are thread timers of the device thread:
// startFade, onTimer and setDelayTimer run there, and so does mixInto.
// Notify objects are called outside the lock, each read just before its
// call; a detach returns only once no call of a dropped object runs on
// another thread, so that the object may be deleted then. A detach from
// within a notice does not wait for that notice; a detach must not be made
// while holding a lock that a notice of the dropped object takes.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "audio/FCWaveBlock.h"
#include "audio/FCWaveChannelEffectFilter.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Types.h"

class FCWaveDecoder;
class FCWaveNotify;
class UxArchiveIdEntry;
struct FCWaveChannelEffect;

class FCWaveChannel {
public:
    // Status bits.
    static constexpr pf::DWORD kWholeDecode = 0x1;
    static constexpr pf::DWORD kLoop = 0x2;
    static constexpr pf::DWORD kRepeat = 0x4;
    static constexpr pf::DWORD kEcho = 0x100;
    static constexpr pf::DWORD kFilter1 = 0x1000;
    static constexpr pf::DWORD kFilter2 = 0x2000;
    static constexpr pf::DWORD kEffectBits = 0xFF00;
    static constexpr pf::DWORD kFilterBits = 0xF000;
    static constexpr pf::DWORD kDecoderEnded = 0x4000000;
    static constexpr pf::DWORD kPlaying = 0x8000000;
    static constexpr pf::DWORD kWaiting = 0x40000000;
    static constexpr pf::DWORD kIdle = 0x80000000;
    // Any of these keeps the mixer away.
    static constexpr pf::DWORD kNotMixed = 0xF0000000;

    // decodeAhead's count that fills every free block.
    static constexpr int kAllBlocks = 0x7fffffff;
    // Bytes of output a second: 44100 frames of 4 bytes.
    static constexpr int kBytesPerSecond = 176400;
    static constexpr int kFadeStepMs = 100;
    // The furthest an echo reaches back: the oldest of the ten history
    // blocks.
    static constexpr int kEchoReach = 9 * 2048;

    // The volume applied for a requested one (index clamped to 0 ... 256).
    static int curveVolume(int index);

    FCWaveChannel();
    virtual ~FCWaveChannel();

    FCWaveChannel(const FCWaveChannel&) = delete;
    FCWaveChannel& operator=(const FCWaveChannel&) = delete;

    // Opens a sound: the status flags replace the old ones, the volumes are
    // unity, the decoder is made (kind -1: probed) and blocks are decoded
    // ahead (the whole stream with kWholeDecode; none in repeat mode). A
    // path that cannot be played shows a box; an entry shows none.
    void open(int id, const char* path, pf::DWORD flags, int loopValue, int kind, int bufferLength,
              int decoderArgument, const FCWaveChannelEffect* effect, int scrambleOff, int wordCount,
              pf::DWORD key, int skipBytes, int loopStart, int reserved);
    void open(int id, const UxArchiveIdEntry& entry, pf::DWORD flags, int loopValue, int kind, int bufferLength,
              int decoderArgument, const FCWaveChannelEffect* effect, int scrambleOff, int wordCount,
              pf::DWORD key, int skipBytes, int loopStart, int reserved);

    // Marks the channel playing: 0 when it plays already or has no decoder,
    // 1 to start now, or in repeat mode -(seconds) before the first sound.
    int prepare();
    // Stops a playing channel and tells its notify objects (the flag goes
    // to the lip-sync notify: 1 by request, 0 run out).
    void stop(int flag);
    // Back to the start of the stream, decoding ahead again.
    void rewind();

    // Adds the next block into the accumulator (4096 values): 1 a block
    // was taken (also one that added nothing), 2 nothing added but the
    // channel goes on (waiting, or its decoder has not caught up), 0 it
    // has run out.
    int mixInto(std::int32_t* accumulator);
    // Decodes up to n blocks into the free queue; returns status >> 26.
    pf::DWORD decodeAhead(int n);
    // Decodes the whole stream into the ready queue. Raises
    // NotEnoughMemoryException ("FCWaveChannel - decode()").
    void decode();

    // A value > 0 goes through the curve, 0 stays 0, a negative value
    // leaves that side as it is.
    void setVolume(int left, int right);
    void setVolume(int volume) { setVolume(volume, volume); }

    // Device thread only. Moves the volumes to the targets (curve-mapped; a
    // negative target keeps that side) in duration / 100 + 1 steps of
    // 100 ms; in repeat mode sets them at once.
    void startFade(int leftTarget, int rightTarget, int durationMs);
    // Device thread only: a fade step or a repeat. False when the timer is
    // not this channel's.
    bool onTimer(pf::UINT_PTR timerId);
    // Device thread only: in repeat mode the first sound comes s seconds on.
    void setDelayTimer(int seconds);

    void setNotify(FCWaveNotify* notify, int argument);
    void setEndNotify(FCWaveNotify* notify, int argument);
    // Bit 0 drops the end notify, bit 1 the lip-sync notify; true when
    // neither is left. Waits for a call of a dropped object that runs on
    // another thread.
    bool detachNotify(int bits);

    // Idle, without decoder or blocks.
    void release();

    // The status word while there is a decoder, else 0.
    pf::DWORD getStatus() const;
    pf::DWORD getStatusWord() const { return status_.load(); }
    bool isPlaying() const { return (status_.load() & kPlaying) != 0; }
    int getId() const { return id_; }
    int getLeftVolume() const;
    int getRightVolume() const;
    int getLoopValue() const { return loopValue_; }
    int getFadeStepCount() const;
    FCEvent& getFadeEvent() { return fadeEvent_; }
    bool hasDecoder() const;
    std::size_t getReadyCount() const;
    std::size_t getFreeCount() const;
    // The low-pass filter's areas are made (from the first open with a
    // filter on, and kept).
    bool hasFilterAreas() const { return lowPass_.isPrepared(); }

private:
    struct Source;
    class NotifyCall;

    void openSource(int id, const Source& source, pf::DWORD flags, int loopValue, int kind, int bufferLength,
                    int decoderArgument, const FCWaveChannelEffect* effect, int scrambleOff, int wordCount,
                    pf::DWORD key, int skipBytes, int loopStart, int reserved);
    void takeEffect(const FCWaveChannelEffect* effect);
    // The kind used, or -1 (not playable) or -2 (missing or unreadable).
    int createDecoder(const Source& source, int kind, int decoderArgument, int scrambleOff, int wordCount,
                      pf::DWORD key);
    void releaseDecoder();
    void prepareBlocks();
    void setBlockCount(int count);
    void recycleReady();
    void freeBlocks();
    // The next block as it plays: filtered with a filter bit, else with
    // its echo; raw while skipping.
    bool decodeOne(FCWaveBlock& block);
    // The next block of the stream, looping as asked, without effect.
    bool decodeRaw(FCWaveBlock& block);
    bool restartLoop(FCWaveBlock& block);
    // Decodes past `bytes` of output (rounded down to whole frames); what
    // is skipped gets no effect and stays out of the echo history.
    void skip(int bytes);
    // Without a filter bit: the block's dry copy enters the history and,
    // with the echo bit, the echo is added.
    void applyEcho(FCWaveBlock& block);
    // Adds the dry output of `delay` frames back at `level` (256 = unity).
    void mixEcho(FCWaveBlock& block, int delay, int level);
    void fadeStep();
    void repeatFromStart();
    void setTimer(pf::UINT ms);
    bool killTimer();

    // The calls of notify objects in progress: listed under the lock when
    // the object is read, unlisted when the call returns.
    void listNotifyCall(const FCWaveNotify* notify);
    void unlistNotifyCall(const FCWaveNotify* notify);
    // Until no call of `notify` runs on a thread other than this one.
    void waitNotifyCalls(const FCWaveNotify* notify);

    void setBits(pf::DWORD bits) { status_.fetch_or(bits); }
    void clearBits(pf::DWORD bits) { status_.fetch_and(~bits); }
    bool hasBits(pf::DWORD bits) const { return (status_.load() & bits) != 0; }

    int id_ = -1;
    std::atomic<pf::DWORD> status_{kIdle};
    int loopValue_ = 0;
    FCWaveDecoder* decoder_ = nullptr;
    int bufferLength_ = 20;
    std::atomic<pf::UINT_PTR> timerId_{0};
    FCEvent fadeEvent_;
    int left_ = 256;
    int right_ = 256;
    int fadeStartLeft_ = 0;
    int fadeStartRight_ = 0;
    int fadeTargetLeft_ = 0;
    int fadeTargetRight_ = 0;
    int fadeSteps_ = 0;
    int fadeCount_ = 0;
    mutable FCCriticalSection lock_;
    WaveBlockQueue free_;
    WaveBlockQueue ready_;
    int loopStart_ = 0;
    int reserved_ = 0;
    std::array<FCWaveBlock*, 10> history_{};
    int echoDelay_ = 0;
    int echoLevel_ = 0;
    int echoRepeats_ = 0;
    int filterValue1_ = 0;
    int filterValue2_ = 0;
    FCWaveChannelEffectFilter lowPass_;
    FCWaveNotify* notify_ = nullptr;
    int notifyArgument_ = 0;
    FCWaveNotify* endNotify_ = nullptr;
    int endNotifyArgument_ = 0;
    // The calls in progress (object, calling thread), under callsLock_,
    // which is taken last and holds no other lock.
    std::mutex callsLock_;
    std::condition_variable callsEnded_;
    std::vector<std::pair<const FCWaveNotify*, pf::DWORD>> calls_;
    // Set while a skip decodes: the end of the stream is not a loop point,
    // and the blocks get no effect.
    bool skipping_ = false;
};
