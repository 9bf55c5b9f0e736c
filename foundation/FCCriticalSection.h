// A recursive lock with a holder count: the count goes up before every
// entry and down before every exit, so it tells how many entries hold the
// lock or wait for it (a recursive entry counts again).
#pragma once

#include <atomic>
#include <mutex>

#include "platform/kernel/Types.h"

class FCCriticalSection {
public:
    FCCriticalSection() = default;
    virtual ~FCCriticalSection() = default;

    FCCriticalSection(const FCCriticalSection&) = delete;
    FCCriticalSection& operator=(const FCCriticalSection&) = delete;

    void enter();
    void leave();
    pf::LONG getHolderCount() const { return holders_.load(); }

private:
    std::recursive_mutex section_;
    std::atomic<pf::LONG> holders_{0};
};
