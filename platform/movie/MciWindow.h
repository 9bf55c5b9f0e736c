// The movie window (the MCI window of Video for Windows): a child window
// that opens a movie file as an MCI device and shows its frames, the latest
// one scaled to its client area in each WM_PAINT (the decode thread
// invalidates it for every new frame). The device is driven through
// mciSendCommandA (platform/movie/Mci.h) with the id the window answers.
#pragma once

#include "platform/movie/Mci.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace platform {

inline constexpr const char* MCIWND_WINDOW_CLASS = "MCIWndClass";

// Options in the low word of the style (the window styles are in the high
// word). Of these the window follows MCIWNDF_NOAUTOSIZEWINDOW: without it
// the window takes the movie's size when the movie opens. The others are
// accepted: the window never shows a play bar, a menu or an error box.
constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOAUTOSIZEMOVIE = 0x0004;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;
constexpr DWORD MCIWNDF_NOTIFYANSI = 0x0080;
constexpr DWORD MCIWNDF_NOTIFYSIZE = 0x0400;
constexpr DWORD MCIWNDF_NOTIFYMEDIA = 0x0800;
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;

// The device id of the window's movie; 0 when it has none (no file given,
// or closed). A file that fails to open still has a device, which answers
// every play with MCI_NOTIFY_FAILURE.
constexpr UINT MCIWNDM_GETDEVICEID = WM_USER + 100;

// Creates the movie window (a child of `parent` with WS_CHILD in `style`)
// on the calling thread and opens `file` (a Windows path in the active code
// page; null opens nothing). The file is found through the drive table.
// Sending MCI_CLOSE to the window closes its device; destroying the window
// closes it too (the decode thread is joined either way). Null when the
// window cannot be made.
HWND MCIWndCreateA(HWND parent, HINSTANCE instance, DWORD style, const char* file);

}  // namespace platform
