// Inside the layer: lets a thread that keeps time by timeGetTime() sleep until
// a real deadline or until the fake clock moves, whichever comes first, so
// that timers and paced sound outputs follow a fake clock that tests advance.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform::detail {

// Counts every change of the fake clock: installed, advanced (also by a
// fake sleep) or removed.
std::uint64_t clockMoves();

// Blocks until clockMoves() differs from `seen` or `until` passes.
void waitForClockMove(std::uint64_t seen, std::chrono::steady_clock::time_point until);

// Counts as a move without changing the clock, so that every watcher looks
// at its own state again (a timer that was killed, an output that stops).
void wakeClockWatchers();

// The layer's blocking waits call these around each sleep. Settling the
// fake clock's sleepers waits for every thread that was blocked in one at a
// move to block again; a thread that the test paces (PacedThreadScope)
// counts as settled while it is blocked in one since the last move.
// `seen` is clockMoves() as it was when the wait last looked at what it
// waits for: when the clock has moved since, nothing is noted and the
// answer is false, and the wait looks again instead of sleeping (it would
// otherwise count as having seen a move it did not look at).
bool noteLayerWaitStarts(std::uint64_t seen);
// `woken`: the wait was woken by a change (noted by noteLayerWaiterWoken).
void noteLayerWaitEnds(bool woken);
// A change woke a thread blocked in a wait of the layer: until it is out of
// its sleep, settling waits for it, so that what the change handed it (a
// message, an event) is taken before the clock moves on.
void noteLayerWaiterWoken();

// A call that the calling thread, when the test paces it, sends to the
// queue of the thread `receiver` (null for a thread that is not paced):
// while the mark lives (until the call has been served or dropped),
// settling waits for it, and a settling thread serves those sent to it.
std::shared_ptr<const std::uint32_t> notePacedSend(std::uint32_t receiver);

// The fake clock's time, and true, while a test moves it in steps (it is
// installed and its sleeps wait for the moves): the time-outs of the
// layer's waits then run on it.
bool steppedClockNow(std::uint32_t& now);

// The clock now and which clock gave it, read together: a reader that asked
// fakeClockInstalled() and timeGetTime() apart could pair the fake clock's
// state with the real clock's time when a test installs or removes it.
std::uint32_t clockNow(bool& fake);

}  // namespace platform::detail
