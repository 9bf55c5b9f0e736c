// UxDisplayInfo: the monitors for the system-information report, with
// their modes, the screen-saver switch and the report text.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxOsVersion.h"
#include "host/MonitorTable.h"

class UxDisplayInfo {
public:
    // The monitor count where the system has several monitors, else 1.
    UxDisplayInfo();
    virtual ~UxDisplayInfo() = default;

    // Reads the table: one monitor is the whole "DISPLAY" screen with the
    // work area; several are enumerated with their modes.
    void refresh();

    // Index 1 .. count; any other means the primary.
    pf::LONG left(int index) const;
    pf::LONG top(int index) const;
    pf::LONG width(int index) const;  // of the mode record
    pf::LONG height(int index) const;
    pf::LONG bitsPerPixel(int index) const;
    pf::LONG frequency(int index) const;
    FCRect monitorRect(int index) const;
    FCRect workRect(int index) const;

    // The monitor offers exactly that width, height and bits per pixel.
    bool hasMode(pf::LONG width, pf::LONG height, pf::LONG bits, int index) const;

    static bool isScreenSaverActive();
    static bool setScreenSaverActive(bool active);

    // Appends the per-monitor report.
    void report(FCString& text) const;

    int getCount() const { return table_.count; }
    int getPrimary() const { return table_.primary; }

private:
    int entryOf(int index) const;

    UxOsVersion os_;
    MonitorTable table_;
};
