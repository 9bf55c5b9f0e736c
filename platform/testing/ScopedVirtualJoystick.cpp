/*
 * Attaches a virtual SDL game controller, opens it and feeds it button and axis states, making its
 * SDL calls inside callOnPlatformThread. A null joystick_ marks a failed attach or open; the
 * setters and the destructor then do nothing.
 */
#include "platform/testing/ScopedVirtualJoystick.h"

#include <SDL.h>

#include "platform/windows/detail/PlatformThread.h"

namespace platform::testing {

ScopedVirtualJoystick::ScopedVirtualJoystick(int axes, int buttons) {
    detail::callOnPlatformThread([&] {
        if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
        if (index < 0) return;
        // Device indices shift as joysticks come and go, but the instance id stays with the
        // device, so the id is what the destructor looks for.
        instance_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
        // The destructor skips a null joystick_, so the device must be detached here.
        if (joystick_ == nullptr) SDL_JoystickDetachVirtual(index);
    });
}

ScopedVirtualJoystick::~ScopedVirtualJoystick() {
    if (joystick_ == nullptr) return;
    detail::callOnPlatformThread([&] {
        SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == instance_) SDL_JoystickDetachVirtual(index);
    });
}

void ScopedVirtualJoystick::setButton(int button, bool down) {
    if (joystick_ == nullptr) return;
    detail::callOnPlatformThread([&] {
        SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? SDL_PRESSED : SDL_RELEASED);
    });
}

void ScopedVirtualJoystick::setAxis(int axis, int value) {
    if (joystick_ == nullptr) return;
    detail::callOnPlatformThread([&] {
        SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, static_cast<Sint16>(value));
    });
}

}  // namespace platform::testing
