#include "effects/AsyncCounter.h"

void AsyncCounter::exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) {
    if (count_ < 0) return;
    if (getPhase() >= count_) {
        end();
        count_ = -1;
    }
    setPhase(getPhase() + 1);
}
