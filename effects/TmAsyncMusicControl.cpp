/*
 * Runs a volume fade as a state machine shared by two threads. setVolume stores a request; the
 * next exec takes the start volume and time, then passes through the delay, if there is one, into
 * the fade and back to idle. enterVolume and leaveVolume are setVolume calls around a saved
 * volume. They call it while holding lock_, so the lock must let the same thread enter again.
 */
#include "effects/TmAsyncMusicControl.h"

#include <cstdint>

#include "effects/EffectsServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"

namespace {

// from + (to - from) × elapsed / duration, truncating.
int musicControlPoint(int from, int to, pf::DWORD elapsed, pf::DWORD duration) {
    // From 100 to 40, at 250 of 1000 ms, this gives 100 - 15 = 85. The product is 64-bit so that
    // long fades do not overflow. The duration must not be 0; fadeStep handles that case before
    // calling.
    return static_cast<int>(from + (std::int64_t{to} - from) * std::int64_t{elapsed} / std::int64_t{duration});
}

}  // namespace

TmAsyncMusicControl::TmAsyncMusicControl(UxAdvSystem* system) : system_(system) { setPhase(-1); }

void TmAsyncMusicControl::setFlag(pf::DWORD flag, bool on) {
    if (on) {
        flags_.fetch_or(flag);
    } else {
        flags_.fetch_and(~flag);
    }
}

// With locked true the lock is taken here; callers that already hold it pass false.
bool TmAsyncMusicControl::isControl(bool locked) const {
    if (!locked) return state_ != kIdle;
    FCLock hold(lock_);
    return state_ != kIdle;
}

void TmAsyncMusicControl::setVolume(pf::DWORD delay, pf::DWORD duration, int left, int right, pf::DWORD options) {
    FCLock hold(lock_);
    delay_ = delay;
    duration_ = duration;
    target_ = Volume{left, right};
    setNoRecord((options & kOptionNoRecord) != 0);
    // While a change runs, current_ already holds the volume last sent, so the new fade goes on
    // without a jump.
    if (!isControl(false) && (options & kOptionKeepCurrent) == 0) {
        EffectsServices::getMusicVolume(system_, current_.left, current_.right);
    }
    state_ = kRequested;
}

void TmAsyncMusicControl::enterVolume(pf::DWORD duration, pf::DWORD delay, int left, int right, int percent) {
    FCLock hold(lock_);
    saved_ = Volume{left, right};
    setEnterVolume(true);
    // Integer division drops the fraction: 75 at 50 percent gives 37.
    setVolume(delay, duration, left * percent / 100, right * percent / 100, kOptionNoRecord);
}

void TmAsyncMusicControl::leaveVolume(pf::DWORD duration, pf::DWORD delay) {
    if (!isEnterVolume()) return;
    FCLock hold(lock_);
    const Volume back = saved_;
    saved_ = Volume{-1, -1};
    setVolume(delay, duration, back.left, back.right, kOptionNoRecord | kOptionKeepCurrent);
    setEnterVolume(false);
}

void TmAsyncMusicControl::stopMusic() {
    FCLock hold(lock_);
    // The saved volume and its flag stay, so a later leaveVolume can still restore it.
    if (isControl(false)) state_ = kIdle;
}

void TmAsyncMusicControl::abortControl() {
    FCLock hold(lock_);
    if (!isControl(false)) return;
    setEnterVolume(false);
    state_ = kIdle;
}

void TmAsyncMusicControl::waitVolume(pf::DWORD timeout, pf::DWORD skipDelay) {
    if ((skipDelay & 0x1) != 0) {
        FCLock hold(lock_);
        if (state_ == kDelaying) {
            delay_ = 0;
            // Going back to kRequested makes the next exec take a new start time and, with no
            // delay left, fade at once.
            state_ = kRequested;
        }
    }
    // isControl takes the lock just for each check, so exec can go on during the sleeps.
    for (pf::DWORD slept = 0; slept < timeout && isControl(true); slept += kWaitStep) {
        UxAsyncSubsystem::waitOrQuit(nullptr, kWaitStep);
    }
}

void TmAsyncMusicControl::send(const Volume& volume) {
    EffectsServices::volumeMusicEx(system_, volume.left, volume.right, 0,
                                   isNoRecord() ? EffectsServices::kMusicNoRecord : 0);
    current_ = volume;
}

void TmAsyncMusicControl::fadeStep(pf::DWORD now, pf::DWORD elapsed) {
    if (state_ == kDelaying) {
        if (elapsed >= delay_) {
            delay_ = 0;
            // The fade's time counts from the end of the delay; its first volume is sent on a
            // later frame.
            start_ = now;
            state_ = kFading;
        }
        return;
    }
    // A duration of 0 ends here on its first frame, and the exact target is sent whatever the
    // steps rounded to.
    if (elapsed >= duration_) {
        send(target_);
        state_ = kIdle;
        return;
    }
    const Volume step{musicControlPoint(from_.left, target_.left, elapsed, duration_),
                      musicControlPoint(from_.right, target_.right, elapsed, duration_)};
    if (!(step == current_)) send(step);
}

void TmAsyncMusicControl::exec(scobjLayerViewport* /*view*/, pf::DWORD now) {
    FCLock hold(lock_);
    if (state_ == kIdle) {
        if (isExitRequest()) {
            setExitRequest(false);
            end();
        }
        return;
    }
    if (state_ == kRequested) {
        from_ = current_;
        start_ = now;
        state_ = isValidDelay() ? kDelaying : kFading;
    }
    fadeStep(now, now - start_);
    if (isExitRequest()) {
        // An exit during a change jumps to the target, so the music is not left partway.
        send(target_);
        setExitRequest(false);
        end();
        state_ = kIdle;
    }
}
