// AsyncWaitPulse: work that a thread's scheduler waits do between their
// slices. A pulse is set for the calling thread by a Scope object for as
// long as the scope lasts (scopes nest; the outer pulse comes back); the
// scheduler's waitEffect asks the waiting thread's pulse before each slice,
// so the work runs on that thread and on no other, and the pulse answers
// how long the wait may sleep before it asks again.
#pragma once

#include "platform/kernel/Types.h"

class AsyncWaitPulse {
public:
    virtual ~AsyncWaitPulse() = default;
    // The pulse's work; the longest the wait may sleep before the next call
    // (INFINITE: no need to call again soon). What it raises ends the wait.
    virtual pf::DWORD pulse() = 0;

    // The calling thread's pulse, null when none is set.
    static AsyncWaitPulse* ofThisThread();

    // The pulse of the calling thread while the scope lasts.
    class Scope {
    public:
        explicit Scope(AsyncWaitPulse* pulse);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AsyncWaitPulse* previous_;
    };
};
