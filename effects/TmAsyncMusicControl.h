// TmAsyncMusicControl: changes the volume of the playing music smoothly,
// by the effect clock: after an optional delay the volume moves linearly
// from where it stands to a target over a duration, and is sent to the
// adventure system only when it changes. Its main use is voice ducking:
// enterVolume lowers the music to a percentage of a volume and remembers
// that volume, leaveVolume brings it back. Unlike the other effects it
// lives long: made once, on first use, it stays registered and idle
// between changes, and ends only on an exit request (which sets the target
// at once). The scheduler's music-control slot
// (UxAsyncSubsystemMusicControl.cpp) owns it.
//
// Threads: the operations run on the scenario thread, exec on the render
// thread; both sides take the effect's own lock, which exec holds for its
// whole frame. The flags are atomics, so their accessors need no lock.
#pragma once

#include <atomic>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCCriticalSection.h"

class UxAdvSystem;

class TmAsyncMusicControl : public FCAsyncEffect {
public:
    static constexpr int kKind = 55;
    // Control states.
    static constexpr int kIdle = 0;
    static constexpr int kRequested = 1;
    static constexpr int kDelaying = 2;
    static constexpr int kFading = 3;
    // Flags.
    static constexpr pf::DWORD kExitRequest = 0x1;
    static constexpr pf::DWORD kEntered = 0x10;
    static constexpr pf::DWORD kNoRecord = 0x80;
    // Options of setVolume: no record; the fade starts from the volume
    // reached without reading the music's.
    static constexpr pf::DWORD kOptionNoRecord = 0x1;
    static constexpr pf::DWORD kOptionKeepCurrent = 0x2;
    // The step of waitVolume's sleeps, in ms.
    static constexpr pf::DWORD kWaitStep = 100;

    // Idle, volumes 0, nothing saved, no flags.
    explicit TmAsyncMusicControl(UxAdvSystem* system);

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // A change to (left, right) after the delay over the duration; a change
    // that runs is replaced and goes on from the volume it reached, an idle
    // control reads the music's volume first (unless kOptionKeepCurrent).
    void setVolume(pf::DWORD delay, pf::DWORD duration, int left, int right, pf::DWORD options);
    void setVolume(pf::DWORD duration, int left, int right, bool noRecord) {
        setVolume(0, duration, left, right, noRecord ? kOptionNoRecord : 0);
    }
    // (left, right) saved and the music taken to percent of it, not
    // recorded.
    void enterVolume(pf::DWORD duration, pf::DWORD delay, int left, int right, int percent);
    void enterVolume(pf::DWORD duration, int left, int right, int percent) {
        enterVolume(duration, 0, left, right, percent);
    }
    // After enterVolume: back to the saved volume from the volume reached;
    // nothing otherwise.
    void leaveVolume(pf::DWORD duration, pf::DWORD delay);
    // A running change stops where it stands.
    void stopMusic();
    // The same, the ducking forgotten as well.
    void abortControl();
    // With skipDelay bit 0x1 a change still in its delay starts fading at
    // once; then waits in 100 ms steps while a change runs, for at most the
    // timeout. Raises ExitScenarioException when the game quits.
    void waitVolume(pf::DWORD timeout, pf::DWORD skipDelay);
    void exitRequest() { setFlag(kExitRequest, true); }

    bool isExitRequest() const { return (flags_.load() & kExitRequest) != 0; }
    void setExitRequest(bool on) { setFlag(kExitRequest, on); }
    bool isEnterVolume() const { return (flags_.load() & kEntered) != 0; }
    void setEnterVolume(bool on) { setFlag(kEntered, on); }
    bool isNoRecord() const { return (flags_.load() & kNoRecord) != 0; }
    void setNoRecord(bool on) { setFlag(kNoRecord, on); }

private:
    struct Volume {
        int left;
        int right;
        bool operator==(const Volume&) const = default;
    };

    void setFlag(pf::DWORD flag, bool on);
    // A change runs (the state is not idle).
    bool isControl(bool locked) const;
    bool isValidDelay() const { return delay_ != 0; }
    // The volume sent and taken as the current one.
    void send(const Volume& volume);
    // One frame of a running change at the elapsed time.
    void fadeStep(pf::DWORD now, pf::DWORD elapsed);

    UxAdvSystem* system_;
    mutable FCCriticalSection lock_;
    // Under the lock.
    int state_ = kIdle;
    Volume target_{0, 0};
    Volume current_{0, 0};
    Volume from_{0, 0};
    Volume saved_{-1, -1};
    pf::DWORD duration_ = 0;
    pf::DWORD delay_ = 0;
    pf::DWORD start_ = 0;
    std::atomic<pf::DWORD> flags_{0};
};
