// PelorinShortcutParam: one binding of an input to an action. The key word
// holds the virtual-key code (or the flick direction, or the long push's
// number) in bits 0 to 15, Shift required in bit 24, Ctrl required in bit
// 25, and the input's kind in bits 28 to 30 (0 a key, 1 a flick, 2 a long
// push); -1 is no binding. The situation mask says in which waits the
// binding may run: bit 0 the message wait (situation 1), bit 1 a question
// (2), bit 2 a select item (4) and a select view (16); in any other
// situation it always may. Bit 16 of the mask lets a quick save take a
// thumbnail.
#pragma once

#include <cstdint>

#include "system/PelorinAction.h"

class PelorinShortcutParam {
public:
    static constexpr int kShift = 0x1000000;
    static constexpr int kCtrl = 0x2000000;
    static constexpr int kGesture = 0x10000000;
    static constexpr int kLongPush = 0x20000000;
    static constexpr int kKindMask = 0x70000000;
    static constexpr int kCodeMask = 0xFFFF;
    static constexpr std::uint32_t kMaskHitwait = 0x1;
    static constexpr std::uint32_t kMaskQuestion = 0x2;
    static constexpr std::uint32_t kMaskSelect = 0x4;
    static constexpr std::uint32_t kMaskSaveThumbnail = 0x10000;

    // Key word -1, mask 0, no action.
    PelorinShortcutParam() = default;

    void create(int key, int actionId, std::uint32_t mask);
    void create(int key, std::uint32_t mask, const PelorinAction& action);
    void destroy();
    bool operator==(const PelorinShortcutParam& other) const;

    // Tests on a bare key word.
    static bool isKey(int key) { return (key & kKindMask) == 0; }
    static bool isGesture(int key) { return (key & kKindMask) == kGesture; }
    static bool isLongPush(int key) { return (key & kKindMask) == kLongPush; }
    static int keycode(int key) { return key & kCodeMask; }
    static bool isValidKey(int key) { return key != -1 && (key & kCodeMask) != 0; }
    // Whether the key is down in the sense of the state mask (0x8000 held
    // now, 0x0001 pressed since the last query), with the Shift and Ctrl it
    // asks for.
    static bool isPush(int key, std::uint16_t stateMask);

    int key() const { return key_; }
    int keycode() const { return keycode(key_); }
    bool isKey() const { return isKey(key_); }
    bool isValid() const { return isValidKey(key_); }
    // The single bits, unlike the static forms.
    bool isShift() const { return (key_ & kShift) != 0; }
    bool isCtrl() const { return (key_ & kCtrl) != 0; }
    bool isGesture() const { return (key_ & kGesture) != 0; }
    bool isLongPush() const { return (key_ & kLongPush) != 0; }
    void setShift(bool on) { setKeyBit(kShift, on); }
    void setCtrl(bool on) { setKeyBit(kCtrl, on); }
    void setGesture(bool on) { setKeyBit(kGesture, on); }
    void setLongPush(bool on) { setKeyBit(kLongPush, on); }

    std::uint32_t getMask() const { return mask_; }
    void addMask(std::uint32_t bits) { mask_ |= bits; }
    void clearMask(std::uint32_t bits) { mask_ &= ~bits; }
    bool isValidSaveThumbnail() const { return (mask_ & kMaskSaveThumbnail) != 0; }
    void setValidSaveThumbnail(bool on) { on ? addMask(kMaskSaveThumbnail) : clearMask(kMaskSaveThumbnail); }

    int getAction() const { return action_.getId(); }
    const PelorinAction& action() const { return action_; }
    int getParam(int index) const { return action_.getParam(index); }
    const char* getStrParam() const { return action_.getStrParam(); }

    // The same key code, with Shift and Ctrl where the binding asks for
    // them: code carries the modifiers held when the key went down, in
    // kShift and kCtrl (a modifier held but not asked for does not matter).
    // The key table is not read: a modifier let go before the wait reads
    // the key still counts.
    bool isMatch(int code) const;
    // Situation 1 needs mask bit 0, 2 bit 1, 4 and 16 bit 2; any other
    // situation passes.
    bool checkValidSituation(int situation) const;

private:
    void setKeyBit(int bit, bool on) { key_ = on ? key_ | bit : key_ & ~bit; }

    int key_ = -1;
    std::uint32_t mask_ = 0;
    PelorinAction action_;
};
