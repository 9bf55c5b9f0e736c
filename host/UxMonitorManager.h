// UxMonitorManager: the monitors of the machine (up to nine): which one a
// window or rectangle lies on, their rectangles and modes, their mode lists,
// full-screen mode changes of our own window, and screenshots of our own
// windows' picture of a monitor or of the whole desktop.
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "host/UxDisplayMode.h"
#include "host/MonitorTable.h"

class FCVSurface24;

class UxMonitorManager {
public:
    // Flags of screenshot.
    static constexpr pf::DWORD kShotResize = 0x80;   // the surface takes the area's size
    static constexpr pf::DWORD kShotScale = 0x1;     // resampled into the surface
    static constexpr pf::DWORD kShotKeepAspect = 0x2;
    static constexpr pf::DWORD kShotClear = 0x4;     // the surface filled with black first

    // The count of monitors; the table stays empty until enumerate.
    UxMonitorManager();
    virtual ~UxMonitorManager() = default;

    void enumerate(bool withModes);
    // The monitor of a window or rectangle (MonitorFromWindow / Rect with
    // the flags) into info; its index, 1 when no entry has its device name,
    // -1 when there is none.
    int monitorOfWindow(pf::MONITORINFOEXA& info, pf::HWND window, pf::DWORD flags);
    int monitorOfRect(pf::MONITORINFOEXA& info, const pf::RECT& rect, pf::DWORD flags);
    // -1: the virtual screen; else the monitor's work or whole rectangle.
    // False for an invalid index.
    bool getRect(FCRect& rect, int index, bool work) const;
    pf::LONG width(int index) const;
    pf::LONG height(int index) const;
    // Null for an invalid index.
    const char* deviceName(int index) const;
    // False for an index above 9; else the device's current mode.
    bool currentMode(int index, pf::DEVMODEA& mode) const;
    // -1 for an index above 9; else ChangeDisplaySettingsExA on the device,
    // which sets the mode of our full-screen window only.
    pf::LONG changeMode(int index, pf::DEVMODEA* mode, pf::DWORD flags, void* param);
    // Kind 0 every mode of the device, 1 those of current's bits, frequency
    // (any when 0) and aspect, 2 those of at least minWidth x minHeight.
    // The list is cleared first; returns its count.
    int listModes(int kind, std::vector<UxDisplayMode>& list, int index, const UxDisplayMode& current,
                  pf::LONG minWidth, pf::LONG minHeight) const;
    // Copies the area of a monitor (-1: the virtual screen; rect, when
    // given, instead) into the surface by the kShot flags. False when
    // nothing was copied: an empty area, no screen context, or a surface
    // without a picture that the flags do not let take the area's size.
    bool screenshot(FCVSurface24& surface, int index, pf::DWORD flags, const FCRect* rect);

    int getCount() const { return table_.count; }
    int getPrimary() const { return table_.primary; }
    bool isValid(int index) const { return table_.isValid(index); }
    const MonitorTable& table() const { return table_; }

private:
    int indexOfDevice(const pf::MONITORINFOEXA& info) const;

    MonitorTable table_;
};
