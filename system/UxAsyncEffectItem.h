// UxAsyncEffectItem: one timed record of a voice-direction group: the time
// after the group's first step at which it runs, whether it has run, and
// the command record itself (index 0), which it runs through the system
// object's command table as the executor would.
#pragma once

#include "platform/kernel/Types.h"
#include "system/CMD_DATA.h"

class UxAsyncEffectGroup;

class UxAsyncEffectItem {
public:
    UxAsyncEffectItem(pf::DWORD time, std::uint32_t code);

    pf::DWORD time() const { return time_; }
    bool isDone() const { return done_; }
    CMD_DATA& record() { return record_; }
    const CMD_DATA& record() const { return record_; }

    // Runs the record when it has not run and elapsed has reached its time;
    // runNow without the time test. An item runs only when its code has a
    // handler in the group's system's table (codes of 287 and up never
    // have one) and the group has its context; otherwise it stays undone.
    // Marked done before its handler runs, so that it runs at most once
    // whatever the handler does. True when the item is done.
    bool runIfDue(UxAsyncEffectGroup& group, pf::DWORD elapsed);
    bool runNow(UxAsyncEffectGroup& group);

private:
    pf::DWORD time_;
    bool done_ = false;
    CMD_DATA record_;
};
