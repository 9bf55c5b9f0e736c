/*
 * Turns joystick readings into a state word and splits such a word again. open picks a device and
 * stores its capabilities and a rest position per axis; read compares a fresh position with these
 * and packs axis bits and buttons, and FCJoystickState::decode takes the word apart. kNotOpen in
 * joyFlags_ holds read back until open has succeeded.
 */
#include "host/FCJoystick.h"

#include <cstring>

namespace {

// The positions of joyGetPosEx, in the order X, Y, Z, R, U, V.
std::uint32_t axisPosition(const pf::JOYINFOEX& info, int axis) {
    const pf::DWORD positions[FCJoystick::kAxisCount] = {info.dwXpos, info.dwYpos, info.dwZpos,
                                                         info.dwRpos, info.dwUpos, info.dwVpos};
    return positions[axis];
}

bool readPosition(int id, pf::JOYINFOEX& info) {
    info = pf::JOYINFOEX{};
    // joyGetPosEx needs the structure's size and the wanted fields set before the call.
    info.dwSize = sizeof info;
    info.dwFlags = pf::JOY_RETURNALL;
    return pf::joyGetPosEx(static_cast<pf::UINT>(id), &info) == pf::JOYERR_NOERROR;
}

// The direction numbers of the nibble values, clockwise from up.
constexpr std::int32_t kStickNibbles[8] = {4, 6, 2, 10, 8, 9, 1, 5};

// The direction is the nibble's index plus one: up (4) with right (2) is 6, at index 1, so
// direction 2. Nibbles outside the table, 0 included, give 0.
std::int32_t stickOf(std::int32_t nibble) {
    for (int i = 0; i < 8; ++i)
        if (kStickNibbles[i] == nibble) return i + 1;
    return 0;
}

}  // namespace

FCJoystick::FCJoystick() { forget(); }

FCJoystick::~FCJoystick() = default;

// Leaves the decide and cancel masks alone, so they survive a reopening.
void FCJoystick::forget() {
    joyId_ = -1;
    joyFlags_ = kNotOpen;
    std::memset(&caps_, 0, sizeof caps_);
    for (auto& centre : centres_) centre = 0;
}

int FCJoystick::axisCount() const {
    const pf::UINT count = caps_.wNumAxes;
    // A count out of range becomes 0, so loops over the axes do nothing instead of running past
    // the six-element arrays.
    return count >= 1 && count <= kAxisCount ? static_cast<int>(count) : 0;
}

void FCJoystick::axisRange(int axis, std::uint32_t& minimum, std::uint32_t& maximum) const {
    const pf::UINT ranges[kAxisCount][2] = {{caps_.wXmin, caps_.wXmax}, {caps_.wYmin, caps_.wYmax},
                                            {caps_.wZmin, caps_.wZmax}, {caps_.wRmin, caps_.wRmax},
                                            {caps_.wUmin, caps_.wUmax}, {caps_.wVmin, caps_.wVmax}};
    minimum = ranges[axis][0];
    maximum = ranges[axis][1];
}

bool FCJoystick::open(int id, int options) {
    forget();
    const pf::UINT attached = pf::joyGetNumDevs();
    if (!((id == 0 && attached >= 1) || (id == 1 && attached >= 2))) return false;
    joyId_ = id;
    if (pf::joyGetDevCapsA(static_cast<pf::UINT_PTR>(id), &caps_, sizeof caps_) != pf::JOYERR_NOERROR) {
        forget();
        return false;
    }
    const int axes = axisCount();
    if ((options & kCentreAtPosition) != 0) {
        pf::JOYINFOEX info;
        if (!readPosition(id, info)) {
            forget();
            return false;
        }
        for (int axis = 0; axis < axes; ++axis) centres_[axis] = axisPosition(info, axis);
    } else {
        for (int axis = 0; axis < axes; ++axis) {
            std::uint32_t minimum = 0;
            std::uint32_t maximum = 0;
            axisRange(axis, minimum, maximum);
            // The sum is made in 64 bits so that it cannot wrap; a range of 0 to 65535 gives
            // 32767.
            centres_[axis] = static_cast<std::uint32_t>((std::uint64_t{minimum} + maximum) / 2);
        }
    }
    // Set last, because this clears kNotOpen. kCentreAtPosition lies above the low byte and is not
    // kept.
    joyFlags_ = static_cast<std::uint32_t>(options) & 0xFF;
    return true;
}

std::int32_t FCJoystick::keypadDigit(std::int32_t nibble) {
    switch (nibble) {
    case 1: return 4;
    case 2: return 6;
    case 4: return 8;
    case 5: return 7;
    case 6: return 9;
    case 8: return 2;
    case 9: return 1;
    case 10: return 3;
    default: return 0;
    }
}

std::int32_t FCJoystick::read() {
    if (!isUsable()) return 0;
    pf::JOYINFOEX info;
    if (!readPosition(joyId_, info)) return 0;
    std::uint32_t bits = 0;
    const int axes = axisCount();
    for (int axis = 0; axis < axes; ++axis) {
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        axisRange(axis, minimum, maximum);
        // For a range of 0 to 65535 the dead zone is 4095; with centre 32767, positions below
        // 28672 set the low bit and those above 36862 the high one. Signed 64-bit values let
        // centre minus deadZone fall below 0 without wrapping.
        const std::int64_t deadZone = (static_cast<std::int64_t>(maximum) - minimum) / 16;
        const std::int64_t position = axisPosition(info, axis);
        const std::int64_t centre = centres_[axis];
        if (position < centre - deadZone) bits |= 1u << (axis * 2);
        if (position > centre + deadZone) bits |= 2u << (axis * 2);
    }
    if (usesDigits()) {
        std::uint32_t digits = 0;
        // Each pair of axes fills one nibble: X and Y both below centre give 1 | 4 = 5, which
        // becomes digit 7.
        for (int pair = 0; pair < 3; ++pair)
            digits |= static_cast<std::uint32_t>(keypadDigit(static_cast<std::int32_t>((bits >> (pair * 4)) & 0xF)))
                      << (pair * 4);
        bits = digits;
    }
    // Button 1 lands in bit 16; buttons above 16 are shifted out.
    bits |= static_cast<std::uint32_t>(info.dwButtons) << 16;
    return static_cast<std::int32_t>(bits);
}

// Expects direction bits, not keypad digits: a digit 8, meaning up, would be taken for nibble 8,
// down.
std::int32_t FCJoystickState::decode(std::int32_t state) {
    const auto word = static_cast<std::uint32_t>(state);
    stick1 = stickOf(static_cast<std::int32_t>(word & 0xF));
    stick2 = stickOf(static_cast<std::int32_t>((word >> 4) & 0xF));
    stick3 = stickOf(static_cast<std::int32_t>((word >> 8) & 0xF));
    std::int32_t* groups[4] = {&buttons1, &buttons2, &buttons3, &buttons4};
    for (int group = 0; group < 4; ++group) {
        *groups[group] = 0;
        for (int i = 0; i < 4; ++i) {
            const int button = group * 4 + i;  // 0-based
            // The lowest button wins: with 6 and 7 pressed, buttons2 becomes 6.
            if ((word >> (16 + button) & 1u) != 0) {
                *groups[group] = button + 1;
                break;
            }
        }
    }
    return static_cast<std::int32_t>(word & 0xF00);
}
