// PelorinVoiceDirection: the system object's voice-direction groups while
// their messages run. Each group belongs to the MESSAGE command that made
// it, which removes it (running what has not run) when the message ends,
// or drops it without running anything when an exception passes; the list
// here only links it, and a group whose records have all run stays linked
// until then.
//
// Everything runs on the scenario thread, the one thread of the command
// handlers: while a MESSAGE with a voice direction runs, its waits step
// the groups every kStepInterval ms as long as some linked group has a
// record to run: the scheduler's effect waits through this pulse, which
// the message sets for its thread, and the hit-wait's input wait, which
// waits in slices of that length. Nothing here is shared with another
// thread; there is no lock.
#pragma once

#include <vector>

#include "effects/AsyncWaitPulse.h"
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

    // The stepping on or off; before start the groups are only run when
    // their messages end.
    void start() { started_ = true; }
    void end() { started_ = false; }
    bool isStarted() const { return started_; }

    // Links the group unless it is linked; while the system skips (a skip
    // mode or the skip block) it runs the group's records at once instead
    // and leaves it unlinked. Nothing for null.
    void append(UxAsyncEffectGroup* group);
    // Unlinks the group; nothing when it is not linked.
    void unlink(const UxAsyncEffectGroup* group);
    bool isLinked(const UxAsyncEffectGroup* group) const;
    int count() const { return static_cast<int>(groups_.size()); }
    // Unlinks every group, then aborts each (its records that have not run
    // run at once).
    void abort();
    // Steps every linked group that has a record to run with the clock;
    // nothing before start, and nothing when called again from a handler
    // the step runs.
    void step();
    // Started, with a linked group that has a record to run.
    bool isStepping() const;
    // The scheduler's waits of the message: a step, then kStepInterval
    // while stepping, else no limit.
    pf::DWORD pulse() override;

private:
    PelorinSystem& system_;
    std::vector<UxAsyncEffectGroup*> groups_;
    bool started_ = false;
    bool stepping_ = false;
};
