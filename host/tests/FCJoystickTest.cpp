// The joystick device over the platform's joystick snapshot, and the
// decoding of its state words.
#include "host/FCJoystick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr pf::DWORD kCentre = 32767;
// Integer division gives 4095, so an axis centred at 32767 reads as centred from 28672 to 36862,
// both ends included.
constexpr pf::DWORD kDeadZone = 65535 / 16;

pf::JoystickSlot pad(pf::UINT axes, pf::DWORD x, pf::DWORD y, pf::DWORD buttons) {
    pf::JoystickSlot slot;
    slot.attached = true;
    slot.state.name = "Pad";
    slot.state.axisCount = axes;
    slot.state.buttonCount = 16;
    slot.state.axes[0] = x;
    slot.state.axes[1] = y;
    slot.state.buttons = buttons;
    return slot;
}

class FCJoystickTest : public ::testing::Test {
protected:
    // The published snapshot outlives a test, so it is emptied to keep one test's pad out of the
    // next.
    void TearDown() override { pf::publishJoysticks({}); }
};

TEST_F(FCJoystickTest, ReadsAxesOutsideTheDeadZoneAndButtons) {
    struct Case {
        const char* name;
        pf::UINT axes;
        pf::DWORD x, y, buttons;
        int options;
        std::int32_t read;
        std::int32_t stick1;
        std::int32_t buttons1;
    };
    // In the value read, bits 0x1, 0x2, 0x4 and 0x8 stand for left, right, up and down, and the
    // buttons start at bit 16. Buttons 0x6 thus read as 0x60000, and decoding names the lowest one
    // held, button 2. Option 0x10 replaces the direction bits with a keypad digit, 7 for up-left.
    const Case cases[] = {
        {"up-left", 2, 0, 0, 0, 0, 0x5, 8, 0},
        {"up-left as a keypad digit", 2, 0, 0, 0, 0x10, 7, 0, 0},
        {"down-right as a keypad digit", 2, 65535, 65535, 0, 0x10, 3, 0, 0},
        {"right", 2, 65535, kCentre, 0, 0, 0x2, 3, 0},
        {"buttons 2 and 3", 2, kCentre, kCentre, 0x6, 0, 0x60000, 0, 2},
        {"at the edge of the dead zone", 2, kCentre + kDeadZone, kCentre - kDeadZone, 0, 0, 0, 0, 0},
        {"just outside the dead zone", 2, kCentre + kDeadZone + 1, kCentre - kDeadZone - 1, 0, 0, 0x6, 2, 0},
        {"switched off", 2, 0, 0, 0x1, 0x80, 0, 0, 0},
        {"no axes: buttons only", 0, 0, 0, 0x1, 0, 0x10000, 0, 1},
        {"seven axes: buttons only", 7, 0, 0, 0x8, 0, 0x80000, 0, 4},
    };
    for (const Case& c : cases) {
        pf::publishJoysticks({pad(c.axes, c.x, c.y, c.buttons)});
        FCJoystick joystick;
        ASSERT_TRUE(joystick.open(0, c.options)) << c.name;
        EXPECT_EQ(joystick.read(), c.read) << c.name;
        FCJoystickState state;
        state.decode(c.read);
        // With option 0x10 the low bits hold a digit, so decoding them as direction bits would
        // mean nothing.
        if ((c.options & 0x10) == 0) {
            EXPECT_EQ(state.stick1, c.stick1) << c.name;
        }
        EXPECT_EQ(state.buttons1, c.buttons1) << c.name;
    }
}

TEST_F(FCJoystickTest, OpensOnlyAttachedJoysticks) {
    FCJoystick joystick;
    EXPECT_FALSE(joystick.isOpen());
    // The masks use the layout of read(): 0xA0000 is bits 17 and 19, buttons 2 and 4, and 0x50000
    // is buttons 1 and 3.
    EXPECT_EQ(joystick.getDecideMask(), 0xA0000);
    EXPECT_EQ(joystick.getCancelMask(), 0x50000);
    EXPECT_FALSE(joystick.open(0, 0)) << "no joystick attached";
    EXPECT_EQ(joystick.read(), 0);

    pf::publishJoysticks({pad(2, 0, 0, 0x1)});
    EXPECT_FALSE(joystick.open(1, 0)) << "id 1 needs a second joystick";
    EXPECT_FALSE(joystick.open(2, 0));
    EXPECT_FALSE(joystick.open(-1, 0));
    ASSERT_TRUE(joystick.open(0, 0x0110));
    EXPECT_TRUE(joystick.isOpen());
    EXPECT_TRUE(joystick.isUsable());
    EXPECT_TRUE(joystick.usesDigits());
    EXPECT_EQ(joystick.getFlags(), 0x10u) << "the low byte of the options";
    EXPECT_EQ(joystick.id(), 0);
    // The stick rests at 0, yet the centre is the middle of the range: without option 0x4000 the
    // position at opening isn't used.
    EXPECT_EQ(joystick.getCentre(0), kCentre);

    // A failed open forgets the joystick that was open.
    EXPECT_FALSE(joystick.open(1, 0));
    EXPECT_FALSE(joystick.isOpen());
    EXPECT_EQ(joystick.id(), -1);
    EXPECT_EQ(joystick.read(), 0);

    // Unplugged while open: nothing reads.
    ASSERT_TRUE(joystick.open(0, 0));
    // The joystick stays open here, so read() has to consult the current snapshot each time rather
    // than one kept from open().
    pf::publishJoysticks({});
    EXPECT_EQ(joystick.read(), 0);
}

TEST_F(FCJoystickTest, CentresFromTheCurrentPosition) {
    pf::publishJoysticks({pad(2, 10000, 60000, 0)});
    FCJoystick joystick;
    ASSERT_TRUE(joystick.open(0, 0x4000));
    EXPECT_EQ(joystick.getCentre(0), 10000u);
    EXPECT_EQ(joystick.getCentre(1), 60000u);
    EXPECT_EQ(joystick.getCentre(2), 0u) << "only the axes the device has";
    EXPECT_EQ(joystick.read(), 0);
    // The axes are now 14096 and 55904, each one step outside the dead zone around the new
    // centres. They read as right and up, although against 32767 they would be left and down.
    pf::publishJoysticks({pad(2, 10000 + kDeadZone + 1, 60000 - kDeadZone - 1, 0)});
    EXPECT_EQ(joystick.read(), 0x2 | 0x4);
}

TEST(FCJoystickState, DecodesSticksAndButtonGroups) {
    struct Case {
        std::int32_t state;
        FCJoystickState expected;
        std::int32_t answer;
    };
    // Each stick has four bits, and its direction is numbered clockwise from 1 for up to 8 for
    // up-left; left and right together (0x3) give 0. The answer is the third stick's bits left in
    // place, such as 0xA00. Each button group also has four bits but numbers run on across groups:
    // in 0x8C210000 the digit C sets bits 26 and 27, and the lower one is button 11.
    const Case cases[] = {
        {0x0, {0, 0, 0, 0, 0, 0, 0}, 0},
        {0x4 | 0x60 | 0xA00, {1, 2, 4, 0, 0, 0, 0}, 0xA00},
        {0x8 | 0x10 | 0x900, {5, 7, 6, 0, 0, 0, 0}, 0x900},
        {0x3, {0, 0, 0, 0, 0, 0, 0}, 0},
        {static_cast<std::int32_t>(0x8C210000u), {0, 0, 0, 1, 6, 11, 16}, 0},
    };
    for (const Case& c : cases) {
        FCJoystickState state;
        EXPECT_EQ(state.decode(c.state), c.answer) << std::hex << c.state;
        EXPECT_EQ(state.stick1, c.expected.stick1) << std::hex << c.state;
        EXPECT_EQ(state.stick2, c.expected.stick2) << std::hex << c.state;
        EXPECT_EQ(state.stick3, c.expected.stick3) << std::hex << c.state;
        EXPECT_EQ(state.buttons1, c.expected.buttons1) << std::hex << c.state;
        EXPECT_EQ(state.buttons2, c.expected.buttons2) << std::hex << c.state;
        EXPECT_EQ(state.buttons3, c.expected.buttons3) << std::hex << c.state;
        EXPECT_EQ(state.buttons4, c.expected.buttons4) << std::hex << c.state;
    }
}

}  // namespace
