/*
 * Checks the joystick calls against a published snapshot, first one written by hand and then one
 * filled by polling SDL. The query functions read only what was last published, so a change to a
 * device shows up after the next poll. Virtual SDL devices supply known axes, buttons and hats,
 * and can be attached and detached to test how ids are given out. The snapshot outlives a test, so
 * the fixture publishes an empty one at the end.
 */
#include "platform/sound/Joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Asks for the full state of one joystick and checks the result code. dwSize has to be set first,
// as a wrong size is refused. When a failure is expected, the callers ignore the returned struct.
pf::JOYINFOEX position(pf::UINT id, pf::MMRESULT expected = pf::JOYERR_NOERROR) {
    pf::JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = pf::JOY_RETURNALL;
    EXPECT_EQ(pf::joyGetPosEx(id, &info), expected);
    return info;
}

class Joystick : public ::testing::Test {
protected:
    void TearDown() override { pf::publishJoysticks({}); }
};

TEST_F(Joystick, ReadsThePublishedSnapshot) {
    EXPECT_EQ(pf::joyGetNumDevs(), 0u);
    position(0, pf::JOYERR_UNPLUGGED);

    pf::JoystickSlot pad;
    pad.attached = true;
    pad.state.name = "Pad";
    pad.state.axisCount = 3;
    pad.state.buttonCount = 10;
    pad.state.axes[0] = 0;
    pad.state.axes[1] = 65535;
    pad.state.axes[2] = 1000;
    // Bits 0, 2 and 9 are set, which is why dwButtonNumber below is 3.
    pad.state.buttons = 0x205;
    pad.state.hasPov = true;
    pad.state.pov = pf::JOY_POVRIGHT;
    pf::publishJoysticks({pf::JoystickSlot{}, pad});  // id 0 is free

    // The count reaches up to the last joystick attached, so it includes the free id 0.
    EXPECT_EQ(pf::joyGetNumDevs(), 2u);
    pf::JOYCAPSA caps{};
    EXPECT_EQ(pf::joyGetDevCapsA(0, &caps, sizeof caps), pf::JOYERR_UNPLUGGED);
    ASSERT_EQ(pf::joyGetDevCapsA(1, &caps, sizeof caps), pf::JOYERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Pad");
    EXPECT_EQ(caps.wNumAxes, 3u);
    EXPECT_EQ(caps.wNumButtons, 10u);
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wVmax, 65535u);
    // Three axes give X, Y and Z, so of the optional axes only Z is reported.
    EXPECT_EQ(caps.wCaps, pf::JOYCAPS_HASZ | pf::JOYCAPS_HASPOV | pf::JOYCAPS_POV4DIR);
    EXPECT_EQ(pf::joyGetDevCapsA(1, &caps, sizeof caps - 1), pf::JOYERR_PARMS);
    // An id out of range is a parameter error, whereas a free id within the range reports an
    // unplugged joystick.
    EXPECT_EQ(pf::joyGetDevCapsA(16, &caps, sizeof caps), pf::JOYERR_PARMS);

    pf::JOYINFOEX info = position(1);
    EXPECT_EQ(info.dwXpos, 0u);
    EXPECT_EQ(info.dwYpos, 65535u);
    EXPECT_EQ(info.dwZpos, 1000u);
    EXPECT_EQ(info.dwRpos, 32767u);  // no such axis: centred
    EXPECT_EQ(info.dwButtons, 0x205u);
    EXPECT_EQ(info.dwButtonNumber, 3u);
    EXPECT_EQ(info.dwPOV, pf::JOY_POVRIGHT);

    info = pf::JOYINFOEX{};
    info.dwSize = sizeof info;
    info.dwFlags = pf::JOY_RETURNBUTTONS;
    ASSERT_EQ(pf::joyGetPosEx(1, &info), pf::JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 0u);  // not asked for: left as it was
    EXPECT_EQ(info.dwButtons, 0x205u);
    // A size too small for the struct is refused, as is a null pointer.
    info.dwSize = sizeof info - 4;
    EXPECT_EQ(pf::joyGetPosEx(1, &info), pf::JOYERR_PARMS);
    EXPECT_EQ(pf::joyGetPosEx(1, nullptr), pf::JOYERR_PARMS);
}

// SDL virtual joysticks stand in for real ones.
class SdlJoystick : public Joystick {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        pf::pollSdlJoysticks();
        // A real device would take an id and upset the numbers the tests expect.
        if (pf::joyGetNumDevs() != 0) GTEST_SKIP() << "a real joystick is attached";
    }
    void TearDown() override {
        // The devices are released before they are detached and before SDL shuts down. Detaching
        // index 0 over and over works because the remaining devices move down.
        pf::releaseSdlJoysticks();
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        Joystick::TearDown();
    }
    // Attaches a virtual joystick and returns its SDL instance id.
    SDL_JoystickID attach(int axes, int buttons, int hats) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        // The device index shifts when other joysticks come and go, but the instance id stays the
        // same, so the tests hold on to the latter.
        return SDL_JoystickGetDeviceInstanceID(index);
    }
    void detach(SDL_JoystickID instance) {
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == instance) SDL_JoystickDetachVirtual(index);
    }
};

TEST_F(SdlJoystick, AxesButtonsAndHatComeThroughThePoll) {
    SDL_JoystickID instance = attach(6, 16, 1);
    // This poll must come before the lookup below, because SDL finds a joystick by its instance id
    // only once it is open.
    pf::pollSdlJoysticks();
    ASSERT_EQ(pf::joyGetNumDevs(), 1u);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance);
    ASSERT_NE(joystick, nullptr);
    // The signed SDL range is moved up by 32768: -32768 becomes 0, -1 becomes 32767 and 16384
    // becomes 49152.
    const Sint16 values[6] = {-32768, 32767, 0, -1, 1, 16384};
    for (int axis = 0; axis < 6; ++axis) SDL_JoystickSetVirtualAxis(joystick, axis, values[axis]);
    SDL_JoystickSetVirtualButton(joystick, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, 15, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_LEFTUP);
    pf::pollSdlJoysticks();

    pf::JOYCAPSA caps{};
    ASSERT_EQ(pf::joyGetDevCapsA(0, &caps, sizeof caps), pf::JOYERR_NOERROR);
    EXPECT_EQ(caps.wNumAxes, 6u);
    EXPECT_EQ(caps.wNumButtons, 16u);
    pf::JOYINFOEX info = position(0);
    EXPECT_EQ(info.dwXpos, 0u);
    EXPECT_EQ(info.dwYpos, 65535u);
    EXPECT_EQ(info.dwZpos, 32768u);
    EXPECT_EQ(info.dwRpos, 32767u);
    EXPECT_EQ(info.dwUpos, 32769u);
    EXPECT_EQ(info.dwVpos, 49152u);
    // Buttons 0 and 15 set bits 0 and 15, hence 0x8001 and a count of 2.
    EXPECT_EQ(info.dwButtons, 0x8001u);
    EXPECT_EQ(info.dwButtonNumber, 2u);
    // The hat is given in hundredths of a degree clockwise from up; up-left is 315 degrees.
    EXPECT_EQ(info.dwPOV, 31500u);
}

// A joystick takes the lowest free id and gives it up when it goes.
TEST_F(SdlJoystick, HotPlugKeepsTheIdsOfTheOthers) {
    SDL_JoystickID first = attach(2, 4, 0);
    SDL_JoystickID second = attach(2, 8, 0);
    pf::pollSdlJoysticks();
    ASSERT_EQ(pf::joyGetNumDevs(), 2u);
    pf::JOYCAPSA caps{};
    ASSERT_EQ(pf::joyGetDevCapsA(1, &caps, sizeof caps), pf::JOYERR_NOERROR);
    // Each device has a different number of buttons, which shows which one holds an id.
    EXPECT_EQ(caps.wNumButtons, 8u);

    detach(first);
    pf::pollSdlJoysticks();
    // Still 2, because the second joystick keeps id 1 and leaves a gap at id 0.
    EXPECT_EQ(pf::joyGetNumDevs(), 2u);
    position(0, pf::JOYERR_UNPLUGGED);
    ASSERT_EQ(pf::joyGetDevCapsA(1, &caps, sizeof caps), pf::JOYERR_NOERROR);
    EXPECT_EQ(caps.wNumButtons, 8u);

    attach(2, 12, 0);
    pf::pollSdlJoysticks();
    ASSERT_EQ(pf::joyGetDevCapsA(0, &caps, sizeof caps), pf::JOYERR_NOERROR);
    // The newcomer has filled the gap at id 0.
    EXPECT_EQ(caps.wNumButtons, 12u);

    detach(second);
    pf::pollSdlJoysticks();
    // With id 1 gone the count shrinks to cover id 0 alone.
    EXPECT_EQ(pf::joyGetNumDevs(), 1u);
}

}  // namespace
