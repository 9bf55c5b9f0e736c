/*
 * Builds a numbered table of the desktop's monitors through a Win32 enumeration callback and
 * answers index lookups from it. The table reaches addMonitorEntry as the callback's LPARAM, and
 * running is the cursor that enumerate resets and the callback advances. addMonitorEntry never
 * fills entry 0, so resolve can refuse that entry by its zero width.
 */
#include "host/MonitorTable.h"

#include <cstring>

#include "platform/gdi/Gdi.h"

void MonitorTable::clear() {
    for (int i = 0; i <= kMaxMonitors; ++i) {
        std::memset(&entries[i], 0, sizeof entries[i]);
        entries[i].cbSize = sizeof entries[i];
        std::memset(&modes[i], 0, sizeof modes[i]);
        modes[i].dmSize = sizeof modes[i];
        modes[i].dmFields = kModeFields;
    }
}

namespace {

pf::BOOL addMonitorEntry(pf::HMONITOR monitor, pf::HDC, pf::RECT*, pf::LPARAM data) {
    auto& table = *reinterpret_cast<MonitorTable*>(data);
    if (table.running >= MonitorTable::kMaxMonitors) return pf::TRUE;  // no room past the ninth
    // The increment comes first: with running at 0 the first monitor goes to entry 1. A query that
    // fails still uses up its number, and returning TRUE lets the enumeration go on to the next
    // monitor.
    pf::MONITORINFOEXA& entry = table.entries[++table.running];
    // GetMonitorInfoA reads cbSize to learn that the longer structure, the one with szDevice, is
    // wanted.
    entry.cbSize = sizeof entry;
    if (!pf::GetMonitorInfoA(monitor, reinterpret_cast<pf::MONITORINFO*>(&entry))) return pf::TRUE;
    if ((entry.dwFlags & pf::MONITORINFOF_PRIMARY) != 0) table.primary = table.running;
    return pf::TRUE;
}

}  // namespace

void MonitorTable::enumerate(bool withModes) {
    running = 0;
    pf::EnumDisplayMonitors(nullptr, nullptr, addMonitorEntry, reinterpret_cast<pf::LPARAM>(this));
    if (!withModes) return;
    for (int i = 0; i <= count && i <= kMaxMonitors; ++i) readMode(entries[i].szDevice, modes[i]);
}

void MonitorTable::readMode(const char* device, pf::DEVMODEA& mode) {
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmFields = kModeFields;
    pf::HDC dc = pf::CreateICA("DISPLAY", device, nullptr, nullptr);
    // Without a context the record keeps zero sizes, though its size field and field mask are set.
    if (dc == nullptr) return;
    mode.dmPelsWidth = static_cast<pf::DWORD>(pf::GetDeviceCaps(dc, pf::HORZRES));
    mode.dmPelsHeight = static_cast<pf::DWORD>(pf::GetDeviceCaps(dc, pf::VERTRES));
    mode.dmBitsPerPel = static_cast<pf::DWORD>(pf::GetDeviceCaps(dc, pf::BITSPIXEL));
    mode.dmDisplayFrequency = static_cast<pf::DWORD>(pf::GetDeviceCaps(dc, pf::VREFRESH));
    pf::DeleteDC(dc);
}

int MonitorTable::resolve(int index) const {
    if (index < 0 || index > count || index > kMaxMonitors) return -1;
    // While no primary is known, primary is 0 and leads to the empty entry 0, so the width test
    // below gives -1.
    const int entry = index == 0 ? primary : index;
    if (entry < 0 || entry > kMaxMonitors) return -1;
    const pf::RECT& r = entries[entry].rcMonitor;
    return r.right - r.left >= 1 ? entry : -1;
}
