// Joysticks: capabilities and positions as the multimedia joystick functions
// report them (axes X, Y, Z, R, U, V on 0 to 65535, buttons as bits), read
// from a snapshot that the platform thread publishes after each SDL update.
// Hot-plug: a joystick takes the lowest free id (0 to 15) when it appears
// and gives it up when it goes.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/Multimedia.h"

namespace platform {

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;
constexpr UINT JOY_MAX_DEVICES = 16;

constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_NOCANDO = 166;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr DWORD JOY_RETURNX = 0x00000001;
constexpr DWORD JOY_RETURNY = 0x00000002;
constexpr DWORD JOY_RETURNZ = 0x00000004;
constexpr DWORD JOY_RETURNR = 0x00000008;
constexpr DWORD JOY_RETURNU = 0x00000010;
constexpr DWORD JOY_RETURNV = 0x00000020;
constexpr DWORD JOY_RETURNPOV = 0x00000040;
constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;
constexpr DWORD JOY_RETURNALL = 0x000000FF;

constexpr DWORD JOY_POVCENTERED = 0xFFFF;
constexpr DWORD JOY_POVFORWARD = 0;
constexpr DWORD JOY_POVRIGHT = 9000;
constexpr DWORD JOY_POVBACKWARD = 18000;
constexpr DWORD JOY_POVLEFT = 27000;

constexpr UINT JOYCAPS_HASZ = 0x0001;
constexpr UINT JOYCAPS_HASR = 0x0002;
constexpr UINT JOYCAPS_HASU = 0x0004;
constexpr UINT JOYCAPS_HASV = 0x0008;
constexpr UINT JOYCAPS_HASPOV = 0x0010;
constexpr UINT JOYCAPS_POV4DIR = 0x0020;

struct JOYCAPSA {
    WORD wMid;
    WORD wPid;
    CHAR szPname[32];
    UINT wXmin, wXmax;
    UINT wYmin, wYmax;
    UINT wZmin, wZmax;
    UINT wNumButtons;
    UINT wPeriodMin, wPeriodMax;
    UINT wRmin, wRmax;
    UINT wUmin, wUmax;
    UINT wVmin, wVmax;
    UINT wCaps;
    UINT wMaxAxes;
    UINT wNumAxes;
    UINT wMaxButtons;
    CHAR szRegKey[32];
    CHAR szOEMVxD[260];
};

struct JOYINFOEX {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons;
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1;
    DWORD dwReserved2;
};

// One more than the highest id in use: 0 with no joystick.
UINT joyGetNumDevs();
// JOYERR_PARMS for an id of 16 or more, a null record or a size below
// sizeof(JOYCAPSA); JOYERR_UNPLUGGED for a free id.
MMRESULT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size);
// Fills what dwFlags asks for (JOY_RETURNALL: every axis, the buttons,
// their count and the point of view); axes the device lacks read the
// centre, 32767. JOYERR_PARMS for a bad id, record or dwSize.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

// The state of one attached joystick, as published.
struct JoystickState {
    std::string name;
    UINT axisCount = 0;    // 0 to 6 (X, Y, Z, R, U, V)
    UINT buttonCount = 0;  // 0 to 32
    bool hasPov = false;
    DWORD axes[6] = {32767, 32767, 32767, 32767, 32767, 32767};  // 0 to 65535
    DWORD buttons = 0;                                            // bit n: button n + 1
    DWORD pov = JOY_POVCENTERED;
};

// Replaces the snapshot: entry i is joystick id i (at most 16); ids past the
// list are free.
struct JoystickSlot {
    bool attached = false;
    JoystickState state;
};
void publishJoysticks(std::vector<JoystickSlot> joysticks);

// For the platform thread, after each SDL update: reads every joystick of
// SDL's joystick subsystem (which the caller has started), opens those that
// appeared, closes those that went, and publishes the snapshot. True while
// one is open (its state needs the polls).
bool pollSdlJoysticks();
// Closes every SDL joystick opened by pollSdlJoysticks and publishes none;
// before the joystick subsystem stops.
void releaseSdlJoysticks();

}  // namespace platform
