/*
 * Answers questions about the monitors from one MonitorTable. The constructor sets only the count
 * and the primary index, refresh fills in the entries and modes, and the getters and report read
 * what refresh left there, so refresh comes first. Positions and rectangles come from the monitor
 * entries, while width, height, depth and frequency come from the mode records. The getters pass
 * their index through entryOf, which falls back to the primary. hasMode asks the system for the
 * mode list at each call, and the screen-saver functions use no table state.
 */
#include "host/UxDisplayInfo.h"

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"

UxDisplayInfo::UxDisplayInfo() {
    // Several monitors since Windows 98 and NT 5.0.
    table_.count = os_.isAtLeast(0x40A, 0x500) ? pf::GetSystemMetrics(pf::SM_CMONITORS) : 1;
    table_.primary = 1;
}

void UxDisplayInfo::refresh() {
    if (table_.count > 1) {
        table_.enumerate(true);
        return;
    }
    // A single monitor gets entry 1 filled by hand in the form the getters read. The mode has to
    // be read first, because the rectangle takes its size from it.
    pf::MONITORINFOEXA& entry = table_.entries[1];
    MonitorTable::readMode("", table_.modes[1]);
    entry.rcMonitor = pf::RECT{0, 0, static_cast<pf::LONG>(table_.modes[1].dmPelsWidth),
                               static_cast<pf::LONG>(table_.modes[1].dmPelsHeight)};
    // A failed query leaves the work area equal to the whole monitor, so workRect still has a
    // rectangle to give.
    if (!pf::SystemParametersInfoA(pf::SPI_GETWORKAREA, 0, &entry.rcWork, 0)) entry.rcWork = entry.rcMonitor;
    entry.dwFlags = pf::MONITORINFOF_PRIMARY;
    // hasMode can do without the name here: entry 1 is the primary, and the primary is asked for
    // with a null device.
    std::memset(entry.szDevice, 0, sizeof entry.szDevice);
    table_.primary = 1;
}

// The index must pass both the count and the table's capacity, as the system may report more
// monitors than the table holds. With count 2 and primary 1, index 2 gives 2, while 0, 3 and -1
// give 1. A primary out of range gives 0, so the result stays a usable subscript.
int UxDisplayInfo::entryOf(int index) const {
    if (index >= 1 && index <= table_.count && index <= MonitorTable::kMaxMonitors) return index;
    return table_.primary >= 0 && table_.primary <= MonitorTable::kMaxMonitors ? table_.primary : 0;
}

pf::LONG UxDisplayInfo::left(int index) const { return table_.entries[entryOf(index)].rcMonitor.left; }
pf::LONG UxDisplayInfo::top(int index) const { return table_.entries[entryOf(index)].rcMonitor.top; }
pf::LONG UxDisplayInfo::width(int index) const {
    return static_cast<pf::LONG>(table_.modes[entryOf(index)].dmPelsWidth);
}
pf::LONG UxDisplayInfo::height(int index) const {
    return static_cast<pf::LONG>(table_.modes[entryOf(index)].dmPelsHeight);
}
pf::LONG UxDisplayInfo::bitsPerPixel(int index) const {
    return static_cast<pf::LONG>(table_.modes[entryOf(index)].dmBitsPerPel);
}
pf::LONG UxDisplayInfo::frequency(int index) const {
    return static_cast<pf::LONG>(table_.modes[entryOf(index)].dmDisplayFrequency);
}
FCRect UxDisplayInfo::monitorRect(int index) const {
    FCRect r;
    r.set(table_.entries[entryOf(index)].rcMonitor);
    return r;
}
FCRect UxDisplayInfo::workRect(int index) const {
    FCRect r;
    r.set(table_.entries[entryOf(index)].rcWork);
    return r;
}

bool UxDisplayInfo::hasMode(pf::LONG w, pf::LONG h, pf::LONG bits, int index) const {
    // The primary's modes are those of the current device.
    const int entry = entryOf(index);
    const char* device = entry == table_.primary ? nullptr : table_.entries[entry].szDevice;
    pf::DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // The list ends when the system has no mode for the next number. Frequency is not compared, so
    // a size offered at several rates matches at its first.
    for (pf::DWORD i = 0; pf::EnumDisplaySettingsA(device, i, &mode); ++i) {
        if (static_cast<pf::LONG>(mode.dmPelsWidth) == w && static_cast<pf::LONG>(mode.dmPelsHeight) == h &&
            static_cast<pf::LONG>(mode.dmBitsPerPel) == bits)
            return true;
    }
    return false;
}

// A failed query answers false, just as a disabled screen saver does.
bool UxDisplayInfo::isScreenSaverActive() {
    pf::BOOL active = pf::FALSE;
    return pf::SystemParametersInfoA(pf::SPI_GETSCREENSAVEACTIVE, 0, &active, 0) && active;
}

bool UxDisplayInfo::setScreenSaverActive(bool active) {
    return pf::SystemParametersInfoA(pf::SPI_SETSCREENSAVEACTIVE, active ? pf::TRUE : pf::FALSE, nullptr, 0);
}

void UxDisplayInfo::report(FCString& text) const {
    pf::LONG screenWidth = 0;
    pf::LONG screenHeight = 0;
    if (table_.count > 1) {
        screenWidth = pf::GetSystemMetrics(pf::SM_CXVIRTUALSCREEN);
        screenHeight = pf::GetSystemMetrics(pf::SM_CYVIRTUALSCREEN);
    } else {
        screenWidth = pf::GetSystemMetrics(pf::SM_CXSCREEN);
        screenHeight = pf::GetSystemMetrics(pf::SM_CYSCREEN);
    }
    text.appendFormat("Number of Monitor: %d\nPrimary Monitor: %d\nVirtual Screen Size:%dx%d", table_.count,
                      table_.primary, static_cast<int>(screenWidth), static_cast<int>(screenHeight));
    // Stops at the table's capacity even when the count printed above is larger.
    for (int i = 1; i <= table_.count && i <= MonitorTable::kMaxMonitors; ++i) {
        const pf::RECT& area = table_.entries[i].rcMonitor;
        const pf::RECT& work = table_.entries[i].rcWork;
        const pf::DEVMODEA& mode = table_.modes[i];
        // Both groups print left, top, width and height, not right and bottom: a rectangle from
        // 1920,0 to 3840,1080 shows as [1920, 0, 1920, 1080].
        text.appendFormat("\nMonitor %d: (%d, %d), %ux%u, %ubit, %uHz, area[%d, %d, %d, %d], work[%d, %d, %d, %d]", i,
                          static_cast<int>(area.left), static_cast<int>(area.top), mode.dmPelsWidth,
                          mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency,
                          static_cast<int>(area.left), static_cast<int>(area.top),
                          static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top),
                          static_cast<int>(work.left), static_cast<int>(work.top),
                          static_cast<int>(work.right - work.left), static_cast<int>(work.bottom - work.top));
    }
}
