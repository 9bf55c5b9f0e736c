// AsyncKeyCheck: samples up to ten keys on every frame, so that a caller can
// ask afterwards whether a key was down while it waited. Without latch a
// key's state follows the key at each frame; with latch a key once seen
// down stays set until check reads it.
//
// The states are written on the render thread (exec) and read and cleared
// on the scenario thread (check, clear), so each is an atomic.
#pragma once

#include <atomic>

#include "effects/FCAsyncEffect.h"

class AsyncKeyCheck : public FCAsyncEffect {
public:
    static constexpr int kKind = 23;
    static constexpr int kKeyCount = 10;

    // The latch mode (0: follow the keys) and ten virtual-key codes (a
    // negative code leaves the slot empty); all states clear.
    AsyncKeyCheck(int latch, const int keys[kKeyCount]);

    // With an exit request the effect ends; otherwise each slot's state is
    // cleared first unless latched, and set when its key is down.
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // Slot 0..9: its state, then cleared. A negative slot: whether any was
    // set, then all cleared. Slot 10 or more: false.
    bool check(int slot);
    void clear();
    // While executing: the end requested and waited for.
    void stop();

private:
    int latch_;
    int keys_[kKeyCount];
    std::atomic<bool> states_[kKeyCount];
};
