/*
 * Translates a test's display descriptions into the window layer's own table and installs it in
 * one call, once the whole list is built.
 */
#include "platform/testing/ScopedDisplays.h"

#include <algorithm>

#include "platform/windows/internal/Displays.h"

namespace platform::testing {

ScopedDisplays::ScopedDisplays(const std::vector<TestDisplay>& displays) {
    std::vector<detail::Display> list;
    for (const TestDisplay& spec : displays) {
        detail::Display display;
        display.name = spec.name;
        display.bounds = spec.bounds;
        display.work = spec.work;
        display.primary = spec.primary;
        const auto convert = [](const TestDisplayMode& m) {
            return detail::DisplayMode{m.width, m.height, m.bitsPerPixel, m.frequency};
        };
        display.desktop = convert(spec.desktop);
        for (const TestDisplayMode& mode : spec.modes) display.modes.push_back(convert(mode));
        // A desktop at 1920 x 1080 with only 800 x 600 listed gets its own mode appended last; one
        // already listed is not doubled.
        if (std::find(display.modes.begin(), display.modes.end(), display.desktop) == display.modes.end())
            display.modes.push_back(display.desktop);
        list.push_back(display);
    }
    detail::setDisplays(list);
}

// An empty table is set, not the one before, so nested objects do not restore each other's
// displays.
ScopedDisplays::~ScopedDisplays() { detail::setDisplays({}); }

}  // namespace platform::testing
