#include "effects/AsyncCounter.h"

void AsyncCounter::exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) {
    if (count_ < 0) return;
    const bool reached = getPhase() >= count_;
    if (reached) count_ = -1;
    setPhase(getPhase() + 1);
    // Last: a waiter that wakes sees the count of an ended counter.
    if (reached) end();
}
