// FCJoystick: one of the first two joysticks, read through the multimedia
// joystick functions into one state word: two bits per axis (below and
// above its rest position, outside a dead zone of a sixteenth of the
// axis's range) for X, Y, Z, R, U and V in the low twelve bits, or with
// option 0x10 a keypad digit per pair of axes; buttons 1 to 16 in bits 16
// to 31. FCJoystickState splits a state word into stick directions and
// button numbers.
#pragma once

#include <cstdint>

#include "platform/sound/Joystick.h"

class FCJoystick {
public:
    // Bits of the flags: not open; and of the open options: directions as
    // keypad digits, switched off, centres from the current position.
    static constexpr std::uint32_t kNotOpen = 0x8000;
    static constexpr std::uint32_t kKeypadDigits = 0x10;
    static constexpr std::uint32_t kSwitchedOff = 0x80;
    static constexpr int kCentreAtPosition = 0x4000;
    static constexpr int kAxisCount = 6;

    // Not open, no capabilities, decide buttons 2 and 4, cancel 1 and 3.
    FCJoystick();
    virtual ~FCJoystick();

    // Opens joystick 0 or 1 (false when that many joysticks are not
    // attached, or their capabilities or position cannot be read); the
    // joystick open before is forgotten first. The flags become the low
    // byte of the options. The rest positions of the axes the device has
    // are their current positions with 0x4000, else the middle of their
    // ranges.
    bool open(int id, int options);
    // The state word; 0 when not open, switched off or unreadable.
    std::int32_t read();

    bool isOpen() const { return (joyFlags_ & kNotOpen) == 0; }
    bool usesDigits() const { return (joyFlags_ & kKeypadDigits) != 0; }
    bool isUsable() const { return (joyFlags_ & (kNotOpen | kSwitchedOff)) == 0; }
    int id() const { return joyId_; }
    std::uint32_t getFlags() const { return joyFlags_; }
    const pf::JOYCAPSA& getCaps() const { return caps_; }
    std::uint32_t getCentre(int axis) const { return axis >= 0 && axis < kAxisCount ? centres_[axis] : 0; }

    // The state bits that mean decide and cancel.
    std::int32_t getDecideMask() const { return decideMask_; }
    std::int32_t getCancelMask() const { return cancelMask_; }
    void setDecideMask(std::int32_t mask) { decideMask_ = mask; }
    void setCancelMask(std::int32_t mask) { cancelMask_ = mask; }

    // The keypad digit of a direction nibble (1 → 4, 2 → 6, 4 → 8, 5 → 7,
    // 6 → 9, 8 → 2, 9 → 1, 10 → 3, others 0).
    static std::int32_t keypadDigit(std::int32_t nibble);

private:
    void forget();
    // The axis count of the capabilities when it is 1 to 6, else 0.
    int axisCount() const;
    // Minimum and maximum of the axis from the capabilities.
    void axisRange(int axis, std::uint32_t& minimum, std::uint32_t& maximum) const;

    int joyId_ = -1;
    std::uint32_t joyFlags_ = kNotOpen;
    pf::JOYCAPSA caps_{};
    std::int32_t decideMask_ = 0xA0000;
    std::int32_t cancelMask_ = 0x50000;
    std::uint32_t centres_[kAxisCount] = {};
};

// A state word split up: the directions of the three pairs of axes (1 up,
// then clockwise to 8 up-left, 0 none) and, for buttons 1-4, 5-8, 9-12 and
// 13-16, the number of the lowest one pressed (0 none).
struct FCJoystickState {
    std::int32_t stick1 = 0;
    std::int32_t stick2 = 0;
    std::int32_t stick3 = 0;
    std::int32_t buttons1 = 0;
    std::int32_t buttons2 = 0;
    std::int32_t buttons3 = 0;
    std::int32_t buttons4 = 0;

    // Fills the fields from the state; answers the state AND 0xF00.
    std::int32_t decode(std::int32_t state);
};
