// Reading SDL's joysticks into the snapshot (platform/sound/Joystick.h).
#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/sound/Joystick.h"

namespace platform {
namespace {

// The joystick handle belongs to its map entry and is closed when the entry goes. The id is the
// slot it is published in and stays the same while the joystick is open.
struct Opened {
    SDL_Joystick* joystick;
    UINT id;
};

struct Poller {
    std::mutex lock;
    std::map<SDL_JoystickID, Opened> opened;  // by SDL instance id
};

// Never destroyed, so the lock and the map still exist for calls made while the process shuts
// down.
Poller& poller() {
    static Poller* instance = new Poller;
    return *instance;
}

// SDL's -32768..32767 becomes 0..65535.
DWORD axisPosition(Sint16 value) { return static_cast<DWORD>(static_cast<int>(value) + 32768); }

// Hundredths of a degree clockwise from up: right and down together are 135 degrees, so 13500. A
// centred hat, or any other combination, gives JOY_POVCENTERED.
DWORD povOf(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return JOY_POVCENTERED;
    }
}

JoystickState stateOf(SDL_Joystick* joystick) {
    JoystickState state;
    const char* name = SDL_JoystickName(joystick);
    state.name = name ? name : "";
    // SDL reports failure as a negative count, which would turn into a huge UINT; it counts as
    // none here. Eight axes are cut to six.
    int axes = std::max(0, SDL_JoystickNumAxes(joystick));
    state.axisCount = static_cast<UINT>(std::min(axes, 6));
    for (UINT axis = 0; axis < state.axisCount; ++axis)
        state.axes[axis] = axisPosition(SDL_JoystickGetAxis(joystick, static_cast<int>(axis)));
    int buttons = std::max(0, SDL_JoystickNumButtons(joystick));
    // One bit for each button in a DWORD, hence at most 32. Buttons 0 and 3 held set 1 + 8 = 9.
    state.buttonCount = static_cast<UINT>(std::min(buttons, 32));
    for (UINT button = 0; button < state.buttonCount; ++button)
        if (SDL_JoystickGetButton(joystick, static_cast<int>(button))) state.buttons |= DWORD{1} << button;
    state.hasPov = SDL_JoystickNumHats(joystick) > 0;
    if (state.hasPov) state.pov = povOf(SDL_JoystickGetHat(joystick, 0));
    return state;
}

// Lock held: the lowest id no open joystick holds, or JOY_MAX_DEVICES.
UINT freeId(const std::map<SDL_JoystickID, Opened>& opened) {
    // With ids 0 and 2 held this gives 1, so a gap left by an unplugged joystick is filled first.
    for (UINT id = 0; id < JOY_MAX_DEVICES; ++id) {
        bool used = false;
        for (const auto& [instance, entry] : opened) used = used || entry.id == id;
        if (!used) return id;
    }
    return JOY_MAX_DEVICES;
}

}  // namespace

bool pollSdlJoysticks() {
    std::lock_guard<std::mutex> guard(poller().lock);
    auto& opened = poller().opened;
    SDL_JoystickUpdate();
    // Detached joysticks go first, so that their ids are free for the new ones found below.
    for (auto it = opened.begin(); it != opened.end();) {
        if (SDL_JoystickGetAttached(it->second.joystick)) {
            ++it;
            continue;
        }
        SDL_JoystickClose(it->second.joystick);
        it = opened.erase(it);
    }
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // The index is only a place in SDL's current list and can shift; the instance id stays
        // with the connection, so it is the key.
        SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        if (instance < 0 || opened.count(instance) != 0) continue;
        UINT id = freeId(opened);
        if (id == JOY_MAX_DEVICES) break;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        // A joystick that fails to open takes no id and is tried again at the next poll.
        if (joystick != nullptr) opened[instance] = Opened{joystick, id};
    }
    // Slots are built afresh, so one without an open joystick goes out with its default values.
    std::vector<JoystickSlot> slots(JOY_MAX_DEVICES);
    for (const auto& [instance, entry] : opened) {
        slots[entry.id].attached = true;
        slots[entry.id].state = stateOf(entry.joystick);
    }
    publishJoysticks(std::move(slots));
    return !opened.empty();
}

void releaseSdlJoysticks() {
    std::lock_guard<std::mutex> guard(poller().lock);
    for (auto& [instance, entry] : poller().opened) SDL_JoystickClose(entry.joystick);
    poller().opened.clear();
    publishJoysticks({});
}

}  // namespace platform
