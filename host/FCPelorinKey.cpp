/*
 * Reads the enabled key sets into a Snapshot and keeps two of them, current_ and older_. poll does
 * the reading, with readDirection and anyDown as helpers; the key getters answer from current_, so
 * their values change only when poll keeps a new snapshot or reset zeroes both.
 */
#include "host/FCPelorinKey.h"

#include "platform/windows/Keyboard.h"

namespace {

// Bit 0x8000 means the key is down at this moment; the test for 0 lets unused slots in the key
// lists count as up.
bool keyDown(int key) { return key != 0 && (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

void FCPelorinKey::reset(int options) {
    options_ = options;
    current_ = Snapshot{};
    older_ = Snapshot{};
    setDecideKeys(pf::VK_LBUTTON, pf::VK_SPACE, pf::VK_RETURN, 0);
    setCancelKeys(pf::VK_RBUTTON, pf::VK_ESCAPE, 0, 0);
}

void FCPelorinKey::setDecideKeys(int k1, int k2, int k3, int k4) {
    decideKeys_[0] = k1;
    decideKeys_[1] = k2;
    decideKeys_[2] = k3;
    decideKeys_[3] = k4;
}

void FCPelorinKey::setCancelKeys(int k1, int k2, int k3, int k4) {
    cancelKeys_[0] = k1;
    cancelKeys_[1] = k2;
    cancelKeys_[2] = k3;
    cancelKeys_[3] = k4;
}

bool FCPelorinKey::anyDown(const int (&keys)[4]) {
    for (int key : keys)
        if (keyDown(key)) return true;
    return false;
}

int FCPelorinKey::readDirection() {
    const bool up = keyDown(pf::VK_UP) || keyDown(pf::VK_NUMPAD8);
    const bool down = keyDown(pf::VK_DOWN) || keyDown(pf::VK_NUMPAD2);
    const bool left = keyDown(pf::VK_LEFT) || keyDown(pf::VK_NUMPAD4);
    const bool right = keyDown(pf::VK_RIGHT) || keyDown(pf::VK_NUMPAD6);
    // Up wins over down, and left over right, when both are held; up with right gives 1 | 8 = 9.
    // The diagonal keypad keys count only without up or down, but come before a plain left or
    // right.
    if (up) return left ? kUp | kLeft : right ? kUp | kRight : kUp;
    if (down) return left ? kDown | kLeft : right ? kDown | kRight : kDown;
    if (keyDown(pf::VK_NUMPAD7)) return kUp | kLeft;
    if (keyDown(pf::VK_NUMPAD9)) return kUp | kRight;
    if (keyDown(pf::VK_NUMPAD1)) return kDown | kLeft;
    if (keyDown(pf::VK_NUMPAD3)) return kDown | kRight;
    if (left) return kLeft;
    if (right) return kRight;
    return 0;
}

int FCPelorinKey::poll(bool force) {
    if ((options_ & kPollingOff) != 0) return 0;
    Snapshot next;
    if ((options_ & kDirections) != 0) next.direction = readDirection();
    if ((options_ & kDecide) != 0) next.decide = anyDown(decideKeys_) ? 1 : 0;
    if ((options_ & kCancel) != 0) next.cancel = anyDown(cancelKeys_) ? 1 : 0;
    if ((options_ & kLetters) != 0) {
        // The first key found wins, so A and C together give A.
        for (int key = 'A'; key <= 'Z' && next.letter == 0; ++key)
            if (keyDown(key)) next.letter = key;
    }
    if ((options_ & kFunctionKeys) != 0) {
        for (int key = pf::VK_F1; key <= pf::VK_F12 && next.functionKey == 0; ++key)
            if (keyDown(key)) next.functionKey = key;
    }
    if ((options_ & kDigits) != 0) {
        // Stored as the character code, so digit 0 reads as 48 and 0 still means none.
        for (int digit = 0; digit <= 9 && next.digit == 0; ++digit)
            if (keyDown('0' + digit) || keyDown(pf::VK_NUMPAD0 + digit)) next.digit = '0' + digit;
    }
    next.shift = keyDown(pf::VK_SHIFT) ? 1 : 0;
    next.ctrl = keyDown(pf::VK_CONTROL) ? 1 : 0;
    if (!force && next == older_) return 0;
    older_ = current_;
    current_ = next;
    return 1;
}
