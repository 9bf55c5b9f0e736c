// For tests that move the fake clock themselves, in small steps, while the
// threads under test follow it: after each step the fake sleepers, the
// paced threads, the multimedia timers and the paced sound outputs have
// taken it, and the calling thread's windows are served. Work that sleeps
// runs on a paced thread of its own meanwhile, so that the clock moves on
// only while it waits.
#pragma once

#include <functional>

namespace platform::testing {

class FakeClockSteps {
public:
    // The fake clock installed at `start`; its sleeps wait for the steps.
    explicit FakeClockSteps(unsigned start = 1000, unsigned step = kDefaultStep);
    // The fake clock installed already, kept at its time; its sleeps wait
    // for the steps until the end, then advance it again.
    struct InstalledClock {};
    explicit FakeClockSteps(InstalledClock, unsigned step = kDefaultStep);
    // The real clock back (or the installed one's sleeps advancing it):
    // nothing that shuts down afterwards waits for a step.
    ~FakeClockSteps();
    FakeClockSteps(const FakeClockSteps&) = delete;
    FakeClockSteps& operator=(const FakeClockSteps&) = delete;

    // One move of ms, then everything has taken it (a fault fails the test).
    void advance(unsigned ms);
    // Steps until ms have passed.
    void advanceFor(unsigned ms);
    // Steps until done answers true, at most `limit` ms of the clock.
    bool advanceUntil(const std::function<bool()>& done, unsigned limit = kLongestRun);
    // The work on a paced thread while the clock steps (at most `limit` ms
    // of it, then a failure, then on until the work ends); the clock's
    // advance during the work.
    unsigned runPaced(const std::function<void()>& work, unsigned limit = kLongestRun);
    // Ends the steps before the destructor would.
    void remove();
    // From here on each step also waits, once the timers and the sound
    // outputs have taken it, for the paced threads to take what those handed
    // on (a fade's step, a played buffer to refill) before the next move:
    // the captured sound then keeps its timing on a loaded machine.
    void settleHandedOnWork() { settleHandedOn_ = true; }
    // Marks the calling thread, one that the test did not start (a render
    // thread, from its tick entry), as paced until it ends; true the first
    // time on the thread. No settling looks at it once the fake clock's
    // sleeps advance it again.
    static bool paceCallingThread();

    // Small steps, so that a timer is taken close to its time (a periodic
    // timer counts its next period from when its message is taken).
    static constexpr unsigned kDefaultStep = 2;
    static constexpr unsigned kLongestRun = 20000;

private:
    unsigned step_;
    bool owned_;
    bool ended_ = false;
    bool settleHandedOn_ = false;
};

}  // namespace platform::testing
