// FCMidi: the timer callback that moves the song on every kTickMs, with the
// fades, the loop point and the tempo changes of the tracks.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/FCMidi.h"
#include "foundation/FCLock.h"

namespace {

// A fade moves its level on every fifth tick.
constexpr int kTicksPerFadeStep = 5;

}  // namespace

void FCMidi::timerCallback(pf::UINT /*timerId*/, pf::UINT /*message*/, pf::DWORD_PTR user,
                           pf::DWORD_PTR /*reserved1*/, pf::DWORD_PTR /*reserved2*/) {
    reinterpret_cast<FCMidi*>(user)->onTimer();
}

void FCMidi::onTimer() {
    // From the request until the player's thread has handled the stop, ticks do nothing.
    if ((flags_.load() & kStopRequested) != 0) return;
    // A tick that finds another still at work is dropped, and its time is not added to the song.
    if (idleEvent_.wait(0) != pf::WAIT_OBJECT_0) return;
    idleEvent_.reset();
    if ((flags_.load() & kLoopPending) == 0) {
        FCLock guard(playerLock_);
        clock_.songMs += static_cast<pf::LONG>(tickMs_);
        clock_.nowMs += static_cast<pf::LONG>(tickMs_);
        const std::int64_t elapsed = std::int64_t{clock_.nowMs} - clock_.tempoStartMs;
        // Computed from the whole time since the last tempo change, so rounding does not add up
        // from tick to tick. At tempo 120 and division 480, 500 ms give 500 * 120 * 480 / 60000 =
        // 480 ticks.
        clock_.ticksSinceTempo = static_cast<pf::LONG>(elapsed * clock_.tempo * division_ / 60000);
        if (stepFade()) {
            // Taken before this tick's events play, so the saved cursors still stand in front of
            // them.
            if (!loopPointTaken_ && clock_.songMs >= loopStartMs_) takeLoopPoint();
            const auto tick = static_cast<pf::LONG>(std::int64_t{clock_.ticksBefore} + clock_.ticksSinceTempo);
            if (!playDueTracks(tick)) {
                // A song with nothing to go back to ends rather than loop for ever.
                if ((flags_.load() & kLoop) != 0 && trackCount_ > 0 && loopPointTaken_) {
                    restartAtLoopPoint();
                } else {
                    requestStop();
                }
            }
        }
    }
    idleEvent_.set();
}

// False only when a fade-out has just reached 0 and asked for the stop; the caller then plays
// nothing more in this tick. Levels are clamped: 98 with a step of 5 ends at 100.
bool FCMidi::stepFade() {
    if (fadeStep_ == 0) return true;
    if (++fadeCount_ % kTicksPerFadeStep != 0) return true;
    int level = fadeLevel_.load() + fadeStep_;
    if (level <= 0) {
        level = 0;
        fadeStep_ = 0;
    } else if (level >= 100) {
        level = 100;
        fadeStep_ = 0;
    }
    fadeLevel_.store(level);
    sendVolumes();
    if (level > 0) return true;
    requestStop();
    return false;
}

void FCMidi::queueTracks() {
    dueTracks_.clear();
    for (int i = 0; i < trackCount_; ++i) {
        if (!tracks_[i].hasEnded()) dueTracks_.emplace_back(tracks_[i].getDueTick(), i);
    }
    // std::greater puts the earliest tick at the front, and the lower track index first among
    // equals. A track not yet read has the lowest possible tick and so comes due at once.
    std::make_heap(dueTracks_.begin(), dueTracks_.end(), std::greater<>());
}

bool FCMidi::playDueTracks(pf::LONG tick) {
    if (dueTracks_.empty()) return false;
    std::vector<int> due;
    // All due tracks leave the heap before any plays, because playing changes their keys. A track
    // the device was not ready for keeps its old tick; pushed back within this loop, it would be
    // taken again without end.
    while (!dueTracks_.empty() && dueTracks_.front().first <= tick) {
        due.push_back(dueTracks_.front().second);
        std::pop_heap(dueTracks_.begin(), dueTracks_.end(), std::greater<>());
        dueTracks_.pop_back();
    }
    // Tracks play in index order within a tick, whichever fell due first: (470, track 3) and (480,
    // track 1) at tick 480 play as 1, then 3.
    std::sort(due.begin(), due.end());
    for (int i : due) {
        tracks_[i].playUntil(tick);
        if (tracks_[i].hasEnded()) continue;
        dueTracks_.emplace_back(tracks_[i].getDueTick(), i);
        std::push_heap(dueTracks_.begin(), dueTracks_.end(), std::greater<>());
    }
    return true;
}

// Both callers hold playerLock_, so the clock, channels and cursors are saved as one state;
// outLock_ is taken inside it.
void FCMidi::takeLoopPoint() {
    {
        FCLock guard(outLock_);
        for (int c = 0; c < kChannels; ++c) savedChannels_[c].copyFrom(channels_[c]);
    }
    savedClock_ = clock_;
    loopPointTaken_ = true;
    for (int i = 0; i < trackCount_; ++i) tracks_[i].saveCursor();
}

void FCMidi::restartAtLoopPoint() {
    {
        FCLock guard(outLock_);
        for (int c = 0; c < kChannels; ++c) channels_[c].copyFrom(savedChannels_[c]);
    }
    clock_ = savedClock_;
    fadeLevel_.store(100);
    for (int i = 0; i < trackCount_; ++i) tracks_[i].restoreCursor();
    // Must follow restoreCursor, as the heap is built from the restored due ticks.
    queueTracks();
    // Set before posting; otherwise the thread could clear the flag first and leave it set, with
    // the clock stopped.
    flags_.fetch_or(kLoopPending);
    thread_.postMessage(kResendMessage, 0, 0);
}

// The timer posts without touching the acknowledge event, which belongs to
// the caller waiting for its own command.
void FCMidi::requestStop() {
    flags_.fetch_or(kStopRequested);
    thread_.postMessage(kStopMessage, 0, 0);
}

void FCMidi::sendVolumes() {
    // Control change 7 for each channel: channel 2 at volume 100 gives 0x6407B2.
    for (int c = 0; c < kChannels; ++c)
        sendShort(static_cast<pf::DWORD>(0xB0 + c) | (7u << 8) | (static_cast<pf::DWORD>(channels_[c].getVolume()) << 16));
}

void FCMidi::changeTempo(pf::DWORD microseconds) {
    if (microseconds == 0) return;
    // Reached from a track during onTimer, where this thread already holds playerLock_, so the
    // lock must allow re-entry.
    FCLock guard(playerLock_);
    // Banks the ticks counted at the old tempo, then counts afresh from the present song time, so
    // the new tempo does not rescale what has passed. 500000 microseconds give tempo 120.
    clock_.ticksBefore = static_cast<pf::LONG>(std::int64_t{clock_.ticksBefore} + clock_.ticksSinceTempo);
    clock_.ticksSinceTempo = 0;
    clock_.tempo = static_cast<int>(60000000u / microseconds);
    clock_.tempoStartMs = clock_.songMs;
    clock_.nowMs = clock_.songMs;
}
