// FCCodePageGuard: switches the code page global for a while and puts the
// earlier one back on restore or when the guard ends. The switch is
// process-wide and seen by every thread until it is undone.
#pragma once

#include "platform/kernel/Types.h"

class FCCodePageGuard {
public:
    FCCodePageGuard() = default;
    // Restores what is remembered.
    ~FCCodePageGuard();

    FCCodePageGuard(const FCCodePageGuard&) = delete;
    FCCodePageGuard& operator=(const FCCodePageGuard&) = delete;

    // A code page that is not 0 and differs from the current one becomes
    // current, and the current one is remembered; otherwise (also for a code
    // page the engine does not run in) nothing is remembered.
    void set(pf::UINT codePage);
    // Switches back when something is remembered.
    void restore();

private:
    pf::LONG previous_ = -1;
};
