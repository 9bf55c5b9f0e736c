/*
 * Keeps one process-wide table of displays behind a mutex, filled with a single default display
 * until setDisplays() replaces it. Full-screen modes are stored beside the desktop's own bounds
 * and applied only to the copies that displays() hands out, so clearing a mode brings the old
 * bounds back. The queries for bounds and modes work on such copies, so two calls in a row may see
 * different lists.
 */
#include "platform/windows/internal/Displays.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/windows/Desktop.h"
#include "platform/windows/detail/PlatformThread.h"

namespace platform::detail {
namespace {

// The one display of the headless layer, with common modes that fit it.
std::vector<Display> headless() {
    Display display;
    display.name = "\\\\.\\DISPLAY1";
    display.bounds = RECT{0, 0, kDesktopWidth, kDesktopHeight};
    display.work = display.bounds;
    display.primary = true;
    display.desktop = DisplayMode{kDesktopWidth, kDesktopHeight, 32, 60};
    static constexpr LONG kSizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                                         {1280, 960},  {1366, 768}, {1600, 900}, {1920, 1080}};
    for (const auto& size : kSizes) display.modes.push_back(DisplayMode{size[0], size[1], 32, 60});
    return {display};
}

struct DisplayTable {
    std::mutex mutex;
    std::vector<Display> list = headless();
    std::map<HDC, std::string> contexts;  // CreateDCA's contexts and their displays
};

DisplayTable& displayTable() {
    // Allocated and not deleted, so calls made while the process winds down still find the table.
    static auto* instance = new DisplayTable;
    return *instance;
}

// Keeps the top-left corner: a display at x = 1920 set to 1280 x 720 ends at x = 3200.
RECT withSize(const RECT& r, const DisplayMode& mode) {
    return RECT{r.left, r.top, r.left + mode.width, r.top + mode.height};
}

}  // namespace

std::vector<Display> displays() {
    DisplayTable& t = displayTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    std::vector<Display> list = t.list;
    for (Display& d : list) {
        if (d.fullScreen) d.bounds = withSize(d.bounds, *d.fullScreen);
    }
    return list;
}

void setDisplays(std::vector<Display> list) {
    if (list.empty()) list = headless();
    DisplayTable& t = displayTable();
    {
        std::lock_guard<std::mutex> guard(t.mutex);
        // Done under the same lock as the swap, so a mode set by another thread cannot fall
        // between the two and be lost. An old mode is carried over only if the new list has it
        // with equal size, depth and frequency.
        for (Display& d : list) {
            for (const Display& old : t.list) {
                if (old.name == d.name && old.fullScreen &&
                    std::find(d.modes.begin(), d.modes.end(), *old.fullScreen) != d.modes.end())
                    d.fullScreen = old.fullScreen;
            }
        }
        t.list = std::move(list);
    }
}

bool setFullScreenMode(const std::string& name, std::optional<DisplayMode> mode) {
    {
        DisplayTable& t = displayTable();
        std::lock_guard<std::mutex> guard(t.mutex);
        auto it = std::find_if(t.list.begin(), t.list.end(), [&](const Display& d) { return d.name == name; });
        if (it == t.list.end()) return false;
        // Asking for the desktop's own mode counts as leaving full screen.
        if (mode && *mode == it->desktop) mode.reset();
        it->fullScreen = mode;
    }
    requestRefresh();
    return true;
}

RECT primaryBounds() {
    for (const Display& d : displays()) {
        if (d.primary) return d.bounds;
    }
    return RECT{0, 0, kDesktopWidth, kDesktopHeight};
}

RECT virtualScreen() {
    const std::vector<Display> list = displays();
    if (list.empty()) return RECT{0, 0, kDesktopWidth, kDesktopHeight};
    // Starts from a real display, and coordinates may be negative: (-1280, 0, 0, 1024) and (0, 0,
    // 1920, 1080) together give (-1280, 0, 1920, 1080).
    RECT all = list.front().bounds;
    for (const Display& d : list) {
        all.left = std::min(all.left, d.bounds.left);
        all.top = std::min(all.top, d.bounds.top);
        all.right = std::max(all.right, d.bounds.right);
        all.bottom = std::max(all.bottom, d.bounds.bottom);
    }
    return all;
}

void bindContextDisplay(HDC dc, const std::string& name) {
    DisplayTable& t = displayTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    // Replaces an entry left under the same handle value.
    t.contexts[dc] = name;
}

void unbindContextDisplay(HDC dc) {
    DisplayTable& t = displayTable();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.contexts.erase(dc);
}

DisplayMode contextDisplayMode(HDC dc, bool* bound) {
    std::string name;
    {
        DisplayTable& t = displayTable();
        std::lock_guard<std::mutex> guard(t.mutex);
        const auto it = t.contexts.find(dc);
        if (bound != nullptr) *bound = it != t.contexts.end();
        if (it != t.contexts.end()) name = it->second;
    }
    // displays() takes the same mutex, which is not recursive, so the block above must have
    // released it by now.
    const std::vector<Display> list = displays();
    for (const Display& d : list) {
        if (name.empty() ? d.primary : d.name == name) return d.fullScreen ? *d.fullScreen : d.desktop;
    }
    // Reached when the named display has gone, or when none is marked primary.
    return list.empty() ? DisplayMode{kDesktopWidth, kDesktopHeight, 32, 60} : list.front().desktop;
}

namespace {
// Kept apart from the table as an atomic, so reading or setting it does not take the table's lock.
std::atomic<bool>& screenSaverFlag() {
    static std::atomic<bool> allowed{true};
    return allowed;
}
}  // namespace

bool screenSaverAllowed() { return screenSaverFlag().load(); }

void setScreenSaverAllowed(bool allowed) { screenSaverFlag().store(allowed); }

}  // namespace platform::detail
