// PelorinVoiceDirection: the system object's voice-direction groups while
// their messages run. Each group belongs to the MESSAGE command that made
// it, which removes it (running what has not run) when the message ends,
// or drops it without running anything when an exception passes; the list
// here only links it, and a group whose records have all run stays linked
// until then.
//
// The groups are stepped on the scenario thread, the one thread of the
// command handlers: while a MESSAGE with a voice direction runs, its waits
// step the groups every kStepInterval ms as long as some linked group has
// a record to run: the scheduler's effect waits through this pulse, which
// the message sets for its thread, and the hit-wait's input wait, which
// waits in slices of that length. Every use of the list holds its lock
// (the queue lock), so that another thread may end the stepping or abort
// the groups: end returns once no step runs, and none runs after it.
#pragma once

#include <vector>

#include "effects/AsyncWaitPulse.h"
#include "foundation/FCCriticalSection.h"
#include "platform/kernel/Types.h"

class PelorinSystem;
class UxAsyncEffectGroup;

class PelorinVoiceDirection : public AsyncWaitPulse {
public:
    // How often the waits of a message step its voice direction: well
    // within a frame, so that a record runs within a frame of its time.
    static constexpr pf::DWORD kStepInterval = 10;

    explicit PelorinVoiceDirection(PelorinSystem& system) : system_(system) {}
    PelorinVoiceDirection(const PelorinVoiceDirection&) = delete;
    PelorinVoiceDirection& operator=(const PelorinVoiceDirection&) = delete;

    // The flags' bit that ends the stepping.
    static constexpr pf::DWORD kExit = 0x1;

    // The stepping on (the exit bit cleared) at the start of a run; before
    // it the groups are only run when their messages end.
    void start();
    // The exit bit set: once it returns no step runs (one in progress on
    // another thread has ended) until the next start.
    void end();
    bool isStarted() const;
    bool isExit() const;
    void setExit(bool on);

    // Links the group unless it is linked; while the system skips (a skip
    // mode or the skip block) it runs the group's records at once instead
    // and leaves it unlinked. Nothing for null.
    void append(UxAsyncEffectGroup* group);
    // Unlinks the group; false, nothing changed, when it is not linked.
    bool unlink(const UxAsyncEffectGroup* group);
    bool isLinked(const UxAsyncEffectGroup* group) const;
    int count() const;
    // Every group settled (its records that have not run run at once) and
    // the list emptied, under the lock; an empty list stays as it is.
    void abort();
    // Steps every linked group that has a record to run with the clock;
    // nothing before start or after end, and nothing when called again
    // from a handler the step runs.
    void step();
    // Started and not ended, with a linked group that has a record to run.
    bool isStepping() const;
    // The queue lock: held by every use of the list, and by the removal of
    // a group around its hold of the screen updates.
    FCCriticalSection& lock() const { return lock_; }
    // The scheduler's waits of the message: a step, then kStepInterval
    // while stepping, else no limit.
    pf::DWORD pulse() override;

private:
    bool isSteppable() const;

    PelorinSystem& system_;
    mutable FCCriticalSection lock_;
    std::vector<UxAsyncEffectGroup*> groups_;
    bool started_ = false;
    pf::DWORD flags_ = 0;
    bool stepping_ = false;
};
