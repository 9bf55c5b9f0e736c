/*
 * Stores one input binding and answers whether its input occurred and whether it may run. isPush
 * queries the keyboard directly, while isMatch compares the binding with a key code recorded
 * earlier. checkValidSituation looks only at the mask.
 */
#include "system/PelorinShortcutParam.h"

#include "platform/windows/Keyboard.h"

namespace {

bool shortcutHasState(int virtualKey, std::uint16_t stateMask) {
    return (static_cast<std::uint16_t>(pf::GetAsyncKeyState(virtualKey)) & stateMask) != 0;
}

}  // namespace

void PelorinShortcutParam::create(int key, int actionId, std::uint32_t mask) {
    key_ = key;
    mask_ = mask;
    action_.set(actionId, 0, 0, 0, 0, nullptr);
}

void PelorinShortcutParam::create(int key, std::uint32_t mask, const PelorinAction& action) {
    key_ = key;
    mask_ = mask;
    action_ = action;
}

void PelorinShortcutParam::destroy() {
    // Key -1 has every bit set, so isShift and isCtrl read true on an unbound entry; isValid tells
    // it apart.
    key_ = -1;
    mask_ = 0;
    action_.clear();
}

bool PelorinShortcutParam::operator==(const PelorinShortcutParam& other) const {
    return key_ == other.key_ && mask_ == other.mask_ && action_ == other.action_;
}

bool PelorinShortcutParam::isPush(int key, std::uint16_t stateMask) {
    if ((key & kShift) != 0 && !shortcutHasState(pf::VK_SHIFT, stateMask)) return false;
    if ((key & kCtrl) != 0 && !shortcutHasState(pf::VK_CONTROL, stateMask)) return false;
    return shortcutHasState(keycode(key), stateMask);
}

// Only the low 16 bits and the required modifiers count: binding 0x1000041 matches code 0x3000041,
// but not 0x41, which lacks Shift.
bool PelorinShortcutParam::isMatch(int code) const {
    if (keycode(code) != keycode()) return false;
    if (isShift() && (code & kShift) == 0) return false;
    if (isCtrl() && (code & kCtrl) == 0) return false;
    return true;
}

// A mask of 0x5 passes situations 1, 4 and 16 and refuses 2.
bool PelorinShortcutParam::checkValidSituation(int situation) const {
    switch (situation) {
    case 1:
        return (mask_ & kMaskHitwait) != 0;
    case 2:
        return (mask_ & kMaskQuestion) != 0;
    case 4:
    case 16:
        return (mask_ & kMaskSelect) != 0;
    default:
        return true;
    }
}
