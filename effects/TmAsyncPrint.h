// TmAsyncPrint: timed printing of one print job. Each frame it draws the
// characters that have become due at its wait per character, lets Ctrl
// (at once) or a decide key (after the key-skip delay) show the rest of the
// job, and ends with its event set once the whole job is out. A loop print
// prints its job again (cleared first) as often as its loop count says,
// holding in the system pause between passes when it prints at once.
//
// Threads: exec runs on the render thread under the viewport lock; the
// scenario thread sets pauses, notifications and restarts without that
// lock, so the flag word is atomic and every change of it is one fetch_or
// or fetch_and: neither side's change is lost to the other's.
#pragma once

#include <atomic>
#include <cstdint>

#include "effects/FCAsyncEffect.h"
#include "foundation/FCRect.h"

class UxPrintData;

class TmAsyncPrint : public FCAsyncEffect {
public:
    static constexpr int kKind = 48;
    // Bits of the flag word.
    static constexpr pf::DWORD kOwnsJob = 0x1;
    static constexpr pf::DWORD kPause = 0x100;
    static constexpr pf::DWORD kSystemPause = 0x200;
    static constexpr pf::DWORD kRestartPending = 0x10000;
    static constexpr pf::DWORD kClearPending = 0x20000;
    // A key-skip delay that no key shortens; an endless loop.
    static constexpr pf::DWORD kNoSkip = 0xFFFFFFFF;
    static constexpr pf::DWORD kEndless = 0xFFFFFFFF;

    TmAsyncPrint(UxPrintData* job, pf::DWORD charWait, pf::DWORD keySkipDelay, pf::DWORD loop);
    // Deletes the job when the effect owns it (bit 0x1).
    ~TmAsyncPrint() override;

    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // A new job and a fresh run: phase 0, nothing printed, no key skip, no
    // loop, no pause, every flag cleared (ownership included). The waits
    // stay.
    void prepare(UxPrintData* job);
    // The wait per character; while executing, a non-zero wait lifts the
    // system pause, and the job is cleared and printed again from its start.
    void setCharWait(pf::DWORD wait);
    pf::DWORD getCharWait() const { return charWait_; }

    bool isKeySkip() const { return keySkipped_; }
    bool isNoSkip() const { return keySkipDelay_ == kNoSkip; }
    bool isPause() const { return (flags_.load() & (kPause | kSystemPause)) != 0; }
    void setPause(bool on) { setFlags(kPause, on); }
    bool isSystemPause() const { return (flags_.load() & kSystemPause) != 0; }
    void setSystemPause(bool on) { setFlags(kSystemPause, on); }
    void notify(pf::DWORD bits) { flags_.fetch_or(bits); }
    // True when bits is not 0 and all of them are set.
    bool isNotify(pf::DWORD bits) const { return bits != 0 && (flags_.load() & bits) == bits; }
    void clearNotify(pf::DWORD bits) { flags_.fetch_and(~bits); }
    pf::DWORD getFlags() const { return flags_.load(); }
    void setLoop(pf::DWORD count) { loop_ = count; }
    bool isLoop() const { return loop_ != 0; }
    UxPrintData* getJob() const { return job_; }
    // Characters printed since the start or the last restart.
    pf::DWORD getPrinted() const { return printed_; }

private:
    void setFlags(pf::DWORD bits, bool on) {
        if (on) {
            flags_.fetch_or(bits);
        } else {
            flags_.fetch_and(~bits);
        }
    }
    // Steps 2 and 3: true while paused (the pause start noted); a pause
    // that has ended moves the start later by its length.
    bool holdPause(pf::DWORD now);
    // Step 8: the characters due at now; true once the job is out.
    bool printDue(pf::DWORD now, FCRect& dirty);
    // Step 10: the next loop pass, or the end.
    void complete();

    UxPrintData* job_ = nullptr;
    pf::DWORD printed_ = 0;
    pf::DWORD charWait_ = 0;
    pf::DWORD start_ = 0;
    bool keySkipped_ = false;
    pf::DWORD keySkipDelay_ = 0;
    std::atomic<pf::DWORD> loop_{0};
    pf::DWORD pauseStart_ = 0;
    std::atomic<pf::DWORD> flags_{0};
};
