// Monitors and display modes. Screen coordinates are those of the real
// displays as SDL reports them (at level 0: one 1920 x 1080 display). A
// display mode changes only as SDL full screen: the mode a program sets is
// used for a borderless window that covers that display, and goes back when
// the window leaves it, the mode is reset, or the platform thread ends.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Geometry.h"
#include "platform/windows/Window.h"

namespace platform {

struct MonitorObject;
using HMONITOR = MonitorObject*;

constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
constexpr DWORD CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

struct MONITORINFOEXA {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    char szDevice[CCHDEVICENAME];
};

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

// Calls `proc` for each monitor that meets the clip rectangle (screen
// coordinates; null: all), in display order, with the monitor's rectangle;
// stops when it answers FALSE. The context is not used (null is passed on).
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);

// Fills a MONITORINFO, or a MONITORINFOEXA (with the device name, such as
// "\\.\DISPLAY1") when cbSize says so. FALSE for an unknown monitor or size.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);

// The monitor that holds most of the window (or the point); else by the flags.
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
// The monitor that holds most of the rectangle (screen coordinates); else by
// the flags, nearest to its centre.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);

// More of GetDeviceCaps (platform/gdi/Gdi.h): HORZRES, VERTRES and VREFRESH
// answer the display's current mode (the display of a CreateDCA context,
// else the primary), and BITSPIXEL its depth for a display's context.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int VREFRESH = 116;

// A context of a display: the driver "DISPLAY" with a device name of
// EnumDisplayMonitors' monitors ("\\.\DISPLAY2"), or none for the primary.
// It answers GetDeviceCaps with that display's current mode (HORZRES,
// VERTRES, BITSPIXEL, VREFRESH) and copies from the layer's desktop
// framebuffer, the picture of our own windows, never the host's screen.
// Deleted with DeleteDC. Null for another driver or an unknown device.
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* initData);
// An information context of the same display: the same answers of
// GetDeviceCaps, but no picture of the desktop behind it (what is drawn
// through it goes nowhere), so reading a mode costs no desktop framebuffer.
HDC CreateICA(const char* driver, const char* device, const char* output, const void* initData);

// System parameters of the displays.
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA: the primary display's work area into the RECT at param.
// SPI_GETSCREENSAVEACTIVE: whether the screen saver may start, as a BOOL at
// param. SPI_SETSCREENSAVEACTIVE (uiParam TRUE or FALSE): lets it start or
// keeps it off while this process runs (the host's own setting is never
// changed; the platform thread asks SDL to inhibit it). FALSE otherwise.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* param, UINT winIni);

// Display modes.
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

// The display part of a device mode record (in memory only).
struct DEVMODEA {
    char dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINT dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    char dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};

constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFF;
constexpr DWORD ENUM_REGISTRY_SETTINGS = 0xFFFFFFFE;

// A display's modes by number from 0 (each size, depth and refresh rate
// once); ENUM_CURRENT_SETTINGS gives the mode in use, ENUM_REGISTRY_SETTINGS
// the desktop's own. A null or empty device name means the primary display.
// FALSE past the last mode or for an unknown device.
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNumber, DEVMODEA* mode);

constexpr DWORD CDS_UPDATEREGISTRY = 0x00000001;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

// Sets the mode a full-screen window uses on that display (see above);
// the fields the mode names must match one of the display's modes
// (DISP_CHANGE_BADMODE otherwise). A null mode, or the desktop's own, puts
// the desktop's mode back.
// CDS_TEST only checks. The mode is never kept beyond the process:
// CDS_UPDATEREGISTRY changes nothing.
LONG ChangeDisplaySettingsExA(const char* deviceName, DEVMODEA* mode, HWND window, DWORD flags, void* param);

}  // namespace platform
