// A table of displays for a test: each with its device name, bounds, work
// area, primary flag, the desktop's mode and the modes it offers. The
// headless table (one 1920 x 1080 display) comes back when the object ends.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform::testing {

struct TestDisplayMode {
    LONG width = 0;
    LONG height = 0;
    DWORD bitsPerPixel = 32;
    DWORD frequency = 60;
};

struct TestDisplay {
    std::string name;  // "\\.\DISPLAY1" ...
    RECT bounds{0, 0, 0, 0};
    RECT work{0, 0, 0, 0};
    bool primary = false;
    TestDisplayMode desktop;               // the current mode
    std::vector<TestDisplayMode> modes;  // the desktop's mode is added when missing
};

class ScopedDisplays {
public:
    explicit ScopedDisplays(const std::vector<TestDisplay>& displays);
    ~ScopedDisplays();
    ScopedDisplays(const ScopedDisplays&) = delete;
    ScopedDisplays& operator=(const ScopedDisplays&) = delete;
};

}  // namespace platform::testing
