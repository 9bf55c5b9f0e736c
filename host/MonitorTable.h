// MonitorTable: the monitor table that UxMonitorManager and UxDisplayInfo
// keep. Monitors are numbered from 1 (entry 0 stays empty) and only the
// first nine are recorded; index 0 in a call means the primary monitor.
#pragma once

#include "platform/windows/Monitor.h"

class MonitorTable {
public:
    static constexpr int kMaxMonitors = 9;
    static constexpr pf::DWORD kModeFields =
        pf::DM_BITSPERPEL | pf::DM_PELSWIDTH | pf::DM_PELSHEIGHT | pf::DM_DISPLAYFREQUENCY;

    MonitorTable() { clear(); }

    // Every entry and record cleared with its size field set.
    void clear();
    // Fills entries 1, 2, ... from the monitors of the whole desktop; the
    // one flagged primary becomes the primary. With modes, each record 0 to
    // count from an information context of its entry's device.
    void enumerate(bool withModes);
    // A record from the device's HORZRES, VERTRES, BITSPIXEL and VREFRESH
    // (an empty device name is the primary display).
    static void readMode(const char* device, pf::DEVMODEA& mode);

    // The entry an index stands for: 0 the primary; -1 when the index is
    // outside 0 .. count (and 9) or its rectangle is less than a pixel wide.
    int resolve(int index) const;
    bool isValid(int index) const { return resolve(index) >= 0; }

    int count = 0;
    int primary = 0;
    int running = 0;  // the entry enumeration fills next
    pf::MONITORINFOEXA entries[kMaxMonitors + 1];
    pf::DEVMODEA modes[kMaxMonitors + 1];
};
