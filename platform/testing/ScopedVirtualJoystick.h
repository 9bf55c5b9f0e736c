// A virtual joystick of SDL's for a level 1 test: attached and opened on the
// platform thread for the object's lifetime, its buttons and axes set from
// the test. The platform thread's poll publishes it like a real one.
#pragma once

namespace platform::testing {

class ScopedVirtualJoystick {
public:
    // attached() is false when SDL's joysticks do not run or refuse it.
    ScopedVirtualJoystick(int axes, int buttons);
    ~ScopedVirtualJoystick();
    ScopedVirtualJoystick(const ScopedVirtualJoystick&) = delete;
    ScopedVirtualJoystick& operator=(const ScopedVirtualJoystick&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    // Button 0 is the first; the value of an axis is -32768 to 32767.
    void setButton(int button, bool down);
    void setAxis(int axis, int value);

private:
    void* joystick_ = nullptr;
    int instance_ = -1;
};

}  // namespace platform::testing
