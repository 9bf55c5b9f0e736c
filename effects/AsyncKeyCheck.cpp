#include "effects/AsyncKeyCheck.h"

#include "platform/windows/Keyboard.h"

AsyncKeyCheck::AsyncKeyCheck(int latch, const int keys[kKeyCount]) : latch_(latch) {
    for (int i = 0; i < kKeyCount; ++i) {
        keys_[i] = keys != nullptr ? keys[i] : -1;
        states_[i].store(false);
    }
}

void AsyncKeyCheck::exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) {
    if (isRequestExit()) {
        end();
        return;
    }
    for (int i = 0; i < kKeyCount; ++i) {
        if (latch_ == 0) states_[i].store(false);
        if (keys_[i] >= 0 && (pf::GetAsyncKeyState(keys_[i]) & 0x8000) != 0) states_[i].store(true);
    }
}

bool AsyncKeyCheck::check(int slot) {
    if (slot >= kKeyCount) return false;
    if (slot >= 0) return states_[slot].exchange(false);
    bool any = false;
    for (auto& state : states_) any = state.exchange(false) || any;
    return any;
}

void AsyncKeyCheck::clear() {
    for (auto& state : states_) state.store(false);
}

void AsyncKeyCheck::stop() {
    if (isExec()) exit();
}
