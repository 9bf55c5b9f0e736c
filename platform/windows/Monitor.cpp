// Monitors and display modes over the layer's list of displays.
#include "platform/windows/Monitor.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/windows/Desktop.h"
#include "platform/windows/internal/Displays.h"
#include "platform/windows/detail/PlatformThread.h"

namespace platform {
namespace {

using detail::Display;
using detail::DisplayMode;

// Monitor handles are display numbers from 1.
HMONITOR monitorOf(std::size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

// Undoes monitorOf: handle 1 is list[0], while null and numbers past the end give null. The result
// points into the list, so the caller must keep that list alive.
const Display* displayOf(const std::vector<Display>& list, HMONITOR monitor) {
    const auto index = reinterpret_cast<std::uintptr_t>(monitor);
    return index >= 1 && index <= list.size() ? &list[index - 1] : nullptr;
}

// A null or empty name selects the display marked primary, wherever it stands in the list; any
// other name must match exactly. The result points into the caller's list.
const Display* displayNamed(const std::vector<Display>& list, const char* name) {
    for (const Display& d : list) {
        if (name == nullptr || *name == '\0' ? d.primary : d.name == name) return &d;
    }
    return nullptr;
}

// The shared area in pixels, 0 when the rectangles only touch. Both sides must be tested, since
// two negative ones would multiply to a positive area.
LONG overlap(const RECT& a, const RECT& b) {
    const LONG w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const LONG h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Horizontal plus vertical steps to the nearest pixel inside, and 0 exactly when the point is
// inside. Right and bottom are exclusive, hence the + 1: for a 1920 x 1080 display at the origin,
// (1920, 1085) is 1 + 6 = 7 away.
LONG distance(const RECT& r, POINT p) {
    const LONG dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    const LONG dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx + dy;
}

// Chooses a monitor when nothing overlaps or contains the target. Flags other than the null and
// primary ones mean nearest, and on equal distance the earlier display stays. If no display is
// marked primary, the first one is returned.
HMONITOR fallback(const std::vector<Display>& list, DWORD flags, POINT near) {
    if (flags == MONITOR_DEFAULTTONULL || list.empty()) return nullptr;
    std::size_t best = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (flags == MONITOR_DEFAULTTOPRIMARY ? list[i].primary
                                              : distance(list[i].bounds, near) < distance(list[best].bounds, near))
            best = i;
    }
    return monitorOf(best);
}

void fillMode(DEVMODEA* out, const DisplayMode& mode, const std::string& name) {
    // Clearing first gives zero to the fields not set below, dmDisplayFlags among them. It also
    // ends the name: strncpy writes at most 31 of the 32 bytes and adds no terminator to a longer
    // name.
    std::memset(out, 0, sizeof *out);
    std::strncpy(out->dmDeviceName, name.c_str(), sizeof out->dmDeviceName - 1);
    out->dmSize = static_cast<WORD>(sizeof *out);
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;
    out->dmBitsPerPel = mode.bitsPerPixel;
    out->dmPelsWidth = static_cast<DWORD>(mode.width);
    out->dmPelsHeight = static_cast<DWORD>(mode.height);
    out->dmDisplayFrequency = mode.frequency;
}

// The display that CreateDCA's driver and device name: empty for the
// primary; nothing for another driver or an unknown device.
std::optional<std::string> contextDisplayName(const char* driver, const char* device) {
    const bool display = driver != nullptr && std::strcmp(driver, "DISPLAY") == 0;
    const bool named = device != nullptr && *device != '\0';
    // A device name is enough by itself; only without one must the driver be exactly "DISPLAY".
    if (!display && !named) return std::nullopt;
    if (!named) return std::string();
    const std::vector<Display> list = detail::displays();
    const Display* found = displayNamed(list, device);
    if (found == nullptr) return std::nullopt;
    // The name is returned as a copy because found points into the local list.
    return found->name;
}

}  // namespace

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
    if (proc == nullptr) return FALSE;
    // The loop walks a local list, so whatever proc does to the displays cannot disturb it.
    const std::vector<Display> list = detail::displays();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy for each call: proc gets a writable pointer, and its changes do not reach the
        // list.
        RECT rect = list[i].bounds;
        // The clip only selects monitors; proc still gets the whole rectangle. A monitor that
        // merely touches the clip is left out.
        if (clip != nullptr && overlap(rect, *clip) == 0) continue;
        // Stopping early is not a failure: the function still returns TRUE.
        if (!proc(monitorOf(i), dc, &rect, data)) break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    // The caller must set cbSize beforehand; it is the only sign of which of the two records the
    // pointer leads to, and so of how much may be written.
    if (info == nullptr || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA)))
        return FALSE;
    const std::vector<Display> list = detail::displays();
    const Display* display = displayOf(list, monitor);
    if (display == nullptr) return FALSE;
    info->rcMonitor = display->bounds;
    // While a full-screen mode is set, the work area is the whole monitor.
    info->rcWork = display->fullScreen ? display->bounds : display->work;
    info->dwFlags = display->primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        // Both records begin with the same members in the same order, so the fields filled above
        // hold for either; only the device name needs the larger type.
        auto* extended = reinterpret_cast<MONITORINFOEXA*>(info);
        std::memset(extended->szDevice, 0, sizeof extended->szDevice);
        std::strncpy(extended->szDevice, display->name.c_str(), sizeof extended->szDevice - 1);
    }
    return TRUE;
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT rect{};
    // A window without a rectangle gives null whatever the flags say, even when they ask for the
    // primary or nearest monitor.
    if (!GetWindowRect(window, &rect)) return nullptr;
    const std::vector<Display> list = detail::displays();
    std::size_t best = 0;
    LONG most = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LONG area = overlap(list[i].bounds, rect);
        // The strict comparison keeps the earlier display when two hold equal parts, and a display
        // with no overlap is never chosen.
        if (area > most) {
            most = area;
            best = i;
        }
    }
    if (most > 0) return monitorOf(best);
    // Nothing overlaps, so the window's centre decides which display is nearest. Adding half the
    // width to the left edge gives it: left 100 and right 301 give 100 + 100 = 200.
    return fallback(list, flags, POINT{rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2});
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    const std::vector<Display> list = detail::displays();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Distance 0 means the point is inside; a point on the right or bottom edge already
        // belongs to the neighbour.
        if (distance(list[i].bounds, point) == 0) return monitorOf(i);
    }
    return fallback(list, flags, point);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    // Null gives no monitor, whatever the flags. An empty rectangle is different: it overlaps
    // nothing and goes on to the fallback by its centre.
    if (rect == nullptr) return nullptr;
    const std::vector<Display> list = detail::displays();
    std::size_t best = 0;
    LONG most = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LONG area = overlap(list[i].bounds, *rect);
        if (area > most) {
            most = area;
            best = i;
        }
    }
    if (most > 0) return monitorOf(best);
    return fallback(list, flags,
                    POINT{rect->left + (rect->right - rect->left) / 2, rect->top + (rect->bottom - rect->top) / 2});
}

HDC CreateDCA(const char* driver, const char* device, const char*, const void*) {
    // The name is settled before a context is made, so an unknown device leaves nothing to
    // release.
    const std::optional<std::string> name = contextDisplayName(driver, device);
    if (!name) return nullptr;
    HDC dc = createFrameDC(desktopFrame());
    if (dc != nullptr) detail::bindContextDisplay(dc, *name);
    return dc;
}

HDC CreateICA(const char* driver, const char* device, const char*, const void*) {
    const std::optional<std::string> name = contextDisplayName(driver, device);
    if (!name) return nullptr;
    // A memory context instead of one on the desktop frame; it is bound to the display in the same
    // way as in CreateDCA.
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc != nullptr) detail::bindContextDisplay(dc, *name);
    return dc;
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* param, UINT) {
    switch (action) {
    case SPI_GETWORKAREA: {
        if (param == nullptr) return FALSE;
        for (const Display& d : detail::displays()) {
            // The same rule as in GetMonitorInfoA, so both report the same work area for the
            // primary display. With no display marked primary, param stays untouched and the
            // answer is FALSE.
            if (d.primary) {
                *static_cast<RECT*>(param) = d.fullScreen ? d.bounds : d.work;
                return TRUE;
            }
        }
        return FALSE;
    }
    case SPI_GETSCREENSAVEACTIVE:
        if (param == nullptr) return FALSE;
        *static_cast<BOOL*>(param) = detail::screenSaverAllowed() ? TRUE : FALSE;
        return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
        // The setting is stored before applyScreenSaver is posted, so it is in place when the
        // platform thread runs that function.
        detail::setScreenSaverAllowed(uiParam != 0);
        detail::postToPlatformThread(detail::applyScreenSaver);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNumber, DEVMODEA* mode) {
    if (mode == nullptr) return FALSE;
    const std::vector<Display> list = detail::displays();
    const Display* display = displayNamed(list, deviceName);
    if (display == nullptr) return FALSE;
    // The two special numbers are tested before the range, because as ordinary indexes they would
    // lie past the last mode.
    if (modeNumber == ENUM_CURRENT_SETTINGS) {
        fillMode(mode, display->fullScreen ? *display->fullScreen : display->desktop, display->name);
    } else if (modeNumber == ENUM_REGISTRY_SETTINGS) {
        fillMode(mode, display->desktop, display->name);
    } else if (modeNumber < display->modes.size()) {
        fillMode(mode, display->modes[modeNumber], display->name);
    } else {
        return FALSE;
    }
    return TRUE;
}

LONG ChangeDisplaySettingsExA(const char* deviceName, DEVMODEA* mode, HWND, DWORD flags, void*) {
    const std::vector<Display> list = detail::displays();
    const Display* display = displayNamed(list, deviceName);
    if (display == nullptr) return DISP_CHANGE_BADPARAM;
    // A null mode returns the display to its desktop mode. With CDS_TEST it only reports that this
    // would succeed.
    if (mode == nullptr) {
        if ((flags & CDS_TEST) == 0) detail::setFullScreenMode(display->name, std::nullopt);
        return DISP_CHANGE_SUCCESSFUL;
    }
    // The fields the record names pick the mode; the rest stay as they are.
    const DisplayMode now = display->fullScreen ? *display->fullScreen : display->desktop;
    // Starts from the mode in use. At 1920 x 1080 with 32 bits, a record that names only a depth
    // of 16 looks for 1920 x 1080 with 16 bits.
    DisplayMode wanted = now;
    if ((mode->dmFields & DM_PELSWIDTH) != 0) wanted.width = static_cast<LONG>(mode->dmPelsWidth);
    if ((mode->dmFields & DM_PELSHEIGHT) != 0) wanted.height = static_cast<LONG>(mode->dmPelsHeight);
    if ((mode->dmFields & DM_BITSPERPEL) != 0) wanted.bitsPerPixel = mode->dmBitsPerPel;
    // A rate that is not named, or is 0 or 1, accepts any rate instead of keeping the current one;
    // the first listed mode that fits in size and depth then wins.
    const bool anyFrequency = (mode->dmFields & DM_DISPLAYFREQUENCY) == 0 || mode->dmDisplayFrequency <= 1;
    if (!anyFrequency) wanted.frequency = mode->dmDisplayFrequency;
    const auto match = std::find_if(display->modes.begin(), display->modes.end(), [&](const DisplayMode& m) {
        return m.width == wanted.width && m.height == wanted.height && m.bitsPerPixel == wanted.bitsPerPixel &&
               (anyFrequency || m.frequency == wanted.frequency);
    });
    // Decided before CDS_TEST is looked at, so a test gets the same answer as a real change.
    if (match == display->modes.end()) return DISP_CHANGE_BADMODE;
    // The desktop's own mode is no change: full screen keeps the desktop.
    if ((flags & CDS_TEST) == 0)
        detail::setFullScreenMode(display->name,
                                  *match == display->desktop ? std::nullopt : std::optional<DisplayMode>(*match));
    return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace platform
