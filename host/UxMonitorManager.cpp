/*
 * Finds monitors, their rectangles and their modes through a MonitorTable, and copies screen
 * contents into a surface. The constructor takes only the monitor count, so enumerate has to run
 * before the entries are of use. Two index rules apply: the rectangle and name getters go through
 * table_.resolve, where a negative result means invalid, while the mode methods accept 0 to
 * kMaxMonitors and read 0 as the primary.
 */
#include "host/UxMonitorManager.h"

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"

UxMonitorManager::UxMonitorManager() { table_.count = pf::GetSystemMetrics(pf::SM_CMONITORS); }

void UxMonitorManager::enumerate(bool withModes) { table_.enumerate(withModes); }

// Compares names over all numbered slots, not just the first count of them. An unknown name also
// gives 1, so that result alone does not prove a match.
int UxMonitorManager::indexOfDevice(const pf::MONITORINFOEXA& info) const {
    for (int i = 1; i <= MonitorTable::kMaxMonitors; ++i) {
        if (std::strcmp(table_.entries[i].szDevice, info.szDevice) == 0) return i;
    }
    return 1;
}

int UxMonitorManager::monitorOfWindow(pf::MONITORINFOEXA& info, pf::HWND window, pf::DWORD flags) {
    pf::HMONITOR monitor = pf::MonitorFromWindow(window, flags);
    if (monitor == nullptr) return -1;
    // GetMonitorInfoA tells the extended record from the plain one by this size. Without it
    // szDevice would not be filled in, and the lookup below needs that name.
    info.cbSize = sizeof info;
    if (!pf::GetMonitorInfoA(monitor, reinterpret_cast<pf::MONITORINFO*>(&info))) return -1;
    return indexOfDevice(info);
}

int UxMonitorManager::monitorOfRect(pf::MONITORINFOEXA& info, const pf::RECT& rect, pf::DWORD flags) {
    pf::HMONITOR monitor = pf::MonitorFromRect(&rect, flags);
    if (monitor == nullptr) return -1;
    info.cbSize = sizeof info;
    if (!pf::GetMonitorInfoA(monitor, reinterpret_cast<pf::MONITORINFO*>(&info))) return -1;
    return indexOfDevice(info);
}

bool UxMonitorManager::getRect(FCRect& rect, int index, bool work) const {
    // Handled before resolve, since -1 is no table entry. The origin is read along with the size
    // because it is negative when a monitor lies left of or above the primary.
    if (index == -1) {
        rect.setXYWH(pf::GetSystemMetrics(pf::SM_XVIRTUALSCREEN), pf::GetSystemMetrics(pf::SM_YVIRTUALSCREEN),
                     pf::GetSystemMetrics(pf::SM_CXVIRTUALSCREEN), pf::GetSystemMetrics(pf::SM_CYVIRTUALSCREEN));
        return true;
    }
    const int entry = table_.resolve(index);
    if (entry < 0) return false;
    rect.set(work ? table_.entries[entry].rcWork : table_.entries[entry].rcMonitor);
    return true;
}

// Measured on the monitor's rectangle, not on its mode record; an invalid index gives 0.
pf::LONG UxMonitorManager::width(int index) const {
    const int entry = table_.resolve(index);
    if (entry < 0) return 0;
    return table_.entries[entry].rcMonitor.right - table_.entries[entry].rcMonitor.left;
}

pf::LONG UxMonitorManager::height(int index) const {
    const int entry = table_.resolve(index);
    if (entry < 0) return 0;
    return table_.entries[entry].rcMonitor.bottom - table_.entries[entry].rcMonitor.top;
}

const char* UxMonitorManager::deviceName(int index) const {
    const int entry = table_.resolve(index);
    // The pointer leads into the table, so it must not outlive this object, and its text may
    // change with the next enumerate.
    return entry < 0 ? nullptr : table_.entries[entry].szDevice;
}

bool UxMonitorManager::currentMode(int index, pf::DEVMODEA& mode) const {
    if (index < 0 || index > MonitorTable::kMaxMonitors) return false;
    const int entry = index == 0 ? table_.primary : index;
    MonitorTable::readMode(table_.entries[entry].szDevice, mode);
    // True says only that the index was in range.
    return true;
}

pf::LONG UxMonitorManager::changeMode(int index, pf::DEVMODEA* mode, pf::DWORD flags, void* param) {
    if (index < 0 || index > MonitorTable::kMaxMonitors) return -1;
    const int entry = index == 0 ? table_.primary : index;
    return pf::ChangeDisplaySettingsExA(table_.entries[entry].szDevice, mode, nullptr, flags, param);
}

int UxMonitorManager::listModes(int kind, std::vector<UxDisplayMode>& list, int index, const UxDisplayMode& current,
                                pf::LONG minWidth, pf::LONG minHeight) const {
    list.clear();
    if (index < 0 || index > MonitorTable::kMaxMonitors) return 0;
    const int entry = index == 0 ? table_.primary : index;
    const char* device = table_.entries[entry].szDevice;
    pf::DEVMODEA record{};
    record.dmSize = sizeof record;
    for (pf::DWORD i = 0; pf::EnumDisplaySettingsA(device, i, &record); ++i) {
        const UxDisplayMode mode(record);
        // An unknown kind selects nothing. For kind 1 with a current mode of 1024x768, 800x600 of
        // the same depth is taken and 1280x1024 is left out.
        const bool wanted = kind == 0   ? true
                            : kind == 1 ? mode.sameAspect(current.bits, current.frequency, current.width,
                                                          current.height)
                            : kind == 2 ? mode.atLeast(minWidth, minHeight)
                                        : false;
        if (wanted) list.push_back(mode);
    }
    return static_cast<int>(list.size());
}

bool UxMonitorManager::screenshot(FCVSurface24& surface, int index, pf::DWORD flags, const FCRect* rect) {
    FCRect area;
    if (rect != nullptr)
        area = *rect;
    else if (index == -1)
        getRect(area, -1, false);
    else
        getRect(area, index, false);
    const pf::LONG w = area.getWidth();
    const pf::LONG h = area.getHeight();
    if (w < 1 || h < 1) return false;

    pf::HDC screen = pf::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (screen == nullptr) return false;
    bool copied = false;
    // Copies from the area's top left corner to the target's origin. The context is given back
    // before the target's pixels are used for anything else.
    const auto copyInto = [&](FCVSurface24& target, pf::LONG cw, pf::LONG ch) {
        pf::HDC dc = target.getDC().getDC();
        const bool done =
            dc != nullptr && pf::BitBlt(dc, 0, 0, cw, ch, screen, area.getLeft(), area.getTop(), pf::SRCCOPY) != 0;
        target.releaseDC();
        return done;
    };
    // A surface that already has the area's size is filled directly, whatever the flags. Otherwise
    // kShotResize comes before kShotScale.
    if (surface.hasBitmap() && w == surface.getWidth() && h == surface.getHeight()) {
        copied = copyInto(surface, w, h);
    } else if ((flags & kShotResize) != 0) {
        surface.create(w, h);
        copied = copyInto(surface, w, h);
    } else if ((flags & kShotScale) != 0 && surface.hasBitmap()) {
        // The area is first copied at full size into a temporary surface, because the resampling
        // needs a picture in memory as its source.
        FCVSurface24 whole(static_cast<int>(w), static_cast<int>(h));
        copied = copyInto(whole, w, h);
        FCRect target(0, 0, surface.getWidth(), surface.getHeight());
        if ((flags & kShotKeepAspect) != 0) {
            // Starting from the area's own size keeps its proportions when it is fitted into the
            // surface. Clearing matters only here, as the target may now leave borders; without
            // kShotKeepAspect it covers the whole surface.
            target.set(0, 0, w, h);
            target.fitInto(surface.getWidth(), surface.getHeight());
            if ((flags & kShotClear) != 0) surface.fill(0);
        }
        if (copied)
            whole.resampleTo(surface, target, FCRect(0, 0, w, h),
                             FCVSurface24::kResampleColor | FCVSurface24::kResampleAlpha);
    } else if (surface.hasBitmap()) {
        // Without resizing or scaling the surface's own size decides how much is copied: a 400x300
        // surface gets the upper left 400x300 of a 1920x1080 area.
        copied = copyInto(surface, surface.getWidth(), surface.getHeight());
    }
    pf::DeleteDC(screen);
    return copied;
}
