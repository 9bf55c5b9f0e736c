/*
 * Answers the multimedia joystick calls from one shared snapshot instead of from the devices.
 * publishJoysticks() replaces the snapshot whole under its lock, and the query functions check
 * their arguments, copy one slot out under the same lock and fill the caller's record from the
 * copy.
 */
#include "platform/sound/Joystick.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

struct Snapshot {
    std::mutex lock;
    std::vector<JoystickSlot> slots;
};

Snapshot& snapshot() {
    // Never deleted, so a thread still asking while the program exits finds a live lock.
    static Snapshot* instance = new Snapshot;
    return *instance;
}

// The state of an attached joystick, or nothing.
bool readSlot(UINT_PTR id, JoystickState& state) {
    std::lock_guard<std::mutex> guard(snapshot().lock);
    if (id >= snapshot().slots.size() || !snapshot().slots[id].attached) return false;
    state = snapshot().slots[id].state;
    return true;
}

}  // namespace

void publishJoysticks(std::vector<JoystickSlot> joysticks) {
    // Free slots at the end are trimmed so that the size is the highest id in use plus one; gaps
    // stay, because the index is the id. Attached, free, attached, free becomes 3 slots.
    if (joysticks.size() > JOY_MAX_DEVICES) joysticks.resize(JOY_MAX_DEVICES);
    while (!joysticks.empty() && !joysticks.back().attached) joysticks.pop_back();
    std::lock_guard<std::mutex> guard(snapshot().lock);
    snapshot().slots = std::move(joysticks);
}

UINT joyGetNumDevs() {
    std::lock_guard<std::mutex> guard(snapshot().lock);
    return static_cast<UINT>(snapshot().slots.size());
}

MMRESULT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size) {
    if (id >= JOY_MAX_DEVICES || caps == nullptr || size < sizeof(JOYCAPSA)) return JOYERR_PARMS;
    JoystickState state;
    if (!readSlot(id, state)) return JOYERR_UNPLUGGED;
    // Zeroing first leaves every minimum at 0 and ends the name, of which at most 31 characters
    // are copied.
    std::memset(caps, 0, sizeof(JOYCAPSA));
    std::strncpy(caps->szPname, state.name.c_str(), sizeof(caps->szPname) - 1);
    UINT* ranges[6][2] = {{&caps->wXmin, &caps->wXmax}, {&caps->wYmin, &caps->wYmax},
                          {&caps->wZmin, &caps->wZmax}, {&caps->wRmin, &caps->wRmax},
                          {&caps->wUmin, &caps->wUmax}, {&caps->wVmin, &caps->wVmax}};
    for (auto& range : ranges) *range[1] = 65535;
    caps->wNumButtons = state.buttonCount;
    caps->wMaxButtons = 32;
    caps->wPeriodMin = 10;
    caps->wPeriodMax = 1000;
    caps->wNumAxes = state.axisCount;
    caps->wMaxAxes = 6;
    // X and Y have no capability flag; a device with 3 axes gets only JOYCAPS_HASZ.
    static constexpr UINT axisCaps[6] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    for (UINT axis = 0; axis < state.axisCount && axis < 6; ++axis) caps->wCaps |= axisCaps[axis];
    if (state.hasPov) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    if (id >= JOY_MAX_DEVICES || info == nullptr || info->dwSize < sizeof(JOYINFOEX)) return JOYERR_PARMS;
    JoystickState state;
    if (!readSlot(id, state)) return JOYERR_UNPLUGGED;
    // The order has to follow the flag bits: JOY_RETURNX shifted by 3 is JOY_RETURNR. Fields not
    // asked for keep the caller's values.
    DWORD* fields[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
    for (int axis = 0; axis < 6; ++axis)
        if (info->dwFlags & (JOY_RETURNX << axis)) *fields[axis] = state.axes[axis];
    if (info->dwFlags & JOY_RETURNBUTTONS) {
        info->dwButtons = state.buttons;
        // The number of buttons held down, not a button's id: bits 101 give 2.
        info->dwButtonNumber = static_cast<DWORD>(std::popcount(state.buttons));
    }
    if (info->dwFlags & JOY_RETURNPOV) info->dwPOV = state.pov;
    return JOYERR_NOERROR;
}

}  // namespace platform
