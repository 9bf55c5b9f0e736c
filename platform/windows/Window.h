// Logical windows. A window belongs to the thread that created it: its
// procedure runs on that thread, other threads reach it through messages
// (platform/windows/WindowMessages.h). Window handles are entries of the layer's
// handle table (shared with the GDI handles), so the handle of a destroyed
// window is refused by every call, forever.
//
// Geometry follows Windows: a top-level window's rectangle is in screen
// coordinates, a child's in its parent's client coordinates; the client
// area lies inside the frame that the style asks for (see AdjustWindowRectEx
// and GetSystemMetrics). Every top-level window draws into a framebuffer of
// its own (platform/windows/Painting.h); children draw into their top-level window's.
//
// There is one input state for the process (focus, active window, capture),
// as on Windows for threads whose windows are parent and child.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform {

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using ATOM = WORD;

struct InstanceTag {};
struct MenuTag {};
struct IconTag {};
using HINSTANCE = InstanceTag*;
using HMENU = MenuTag*;
using HICON = IconTag*;
using HCURSOR = HICON;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a brush, or a system colour index + 1
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct WNDCLASSEXA {
    UINT cbSize;  // sizeof(WNDCLASSEXA)
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

// What lParam of WM_NCCREATE and WM_CREATE points at.
struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

// What lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED points at.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// What lParam of WM_GETMINMAXINFO points at: the window's smallest and
// largest size while it is sized (ptMinTrackSize, ptMaxTrackSize).
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUPWINDOW = 0x80880000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// The default position or size of CreateWindowExA.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// GetWindowLongPtrA / SetWindowLongPtrA indices; 0 and above are offsets
// into the window's extra bytes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// Dialog windows keep these in their extra bytes (DLGWINDOWEXTRA of them).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(void*));
constexpr int DLGWINDOWEXTRA = 30;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t{1});
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t{-1});
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t{-2});
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;

// GetAncestor.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXDLGFRAME = 7;  // the same as the fixed frame
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
// The caption buttons; here the size of the menu button that a window with
// a system menu has at its client area's top-left corner (HTSYSMENU).
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

// System colours (class backgrounds may name one plus 1).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_HOTLIGHT = 26;

// ---- Classes ----

// Registers a class for the whole process. The first registration of a name
// (compared without case) wins: a later one fails with 0 and last error
// ERROR_CLASS_ALREADY_EXISTS, and the first procedure stays. Returns an atom.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);

// ---- Creation and destruction ----

// Creates a window owned by the calling thread. WS_CHILD needs a live
// parent; without it a parent makes the new window an owned top-level
// window. WM_NCCREATE and WM_CREATE are sent with a CREATESTRUCTA whose
// lpCreateParams is `param` (a WM_NCCREATE answer of 0 or a WM_CREATE answer
// of -1 destroys the window and the result is null); WM_SIZE and WM_MOVE
// follow, and WS_VISIBLE shows it. CW_USEDEFAULT places a window at 0, 0
// and sizes it 640 x 480. Extra bytes are kept pointer-sized: a class that
// reserves n bytes for 32-bit values gets 2n bytes, so that every 4-byte
// slot of a 32-bit layout holds a pointer here.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);

// Only the owner thread destroys a window (others get FALSE). Sends
// WM_DESTROY to it and then its children and owned windows, WM_NCDESTROY in
// the other order; the handles then die. What it covered is invalidated.
BOOL DestroyWindow(HWND window);

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // it and every ancestor have WS_VISIBLE
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);
// Calls the procedure with every descendant of the parent (children, then
// their children, front first), until it answers FALSE. The windows are
// collected first, so the procedure may create or destroy windows.
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// The parent of a child, the owner of an owned top-level window, else null.
HWND GetParent(HWND window);
HWND GetAncestor(HWND window, UINT flags);
// The owner thread's id; the process id is stored when asked for (the
// process has one id, that of getpid).
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

// ---- Procedures, extra bytes and attributes ----

// The default processing: WM_CLOSE destroys the window; WM_SYSCOMMAND
// SC_CLOSE sends WM_CLOSE, SC_MOVE runs the modal move loop, SC_MINIMIZE,
// SC_MAXIMIZE and SC_RESTORE show accordingly; WM_NCLBUTTONDOWN on the
// caption starts a move; WM_ERASEBKGND fills with the class background;
// WM_PAINT validates; WM_NCHITTEST answers the part under the point (the
// edges and corners of a sizing frame as HTLEFT to HTBOTTOMRIGHT);
// WM_WINDOWPOSCHANGING keeps a sizing frame's new size within what
// WM_GETMINMAXINFO answers (no limit by default);
// WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE; WM_ACTIVATE gives the
// window the focus; WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH work on the
// window's text; WM_NCCREATE answers TRUE; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure (one saved from GWLP_WNDPROC, when subclassing).
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// GWLP_WNDPROC, GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_HINSTANCE,
// GWLP_HWNDPARENT (read only) or an extra-byte offset; Set returns the
// previous value. 0 (last error ERROR_INVALID_INDEX or
// ERROR_INVALID_WINDOW_HANDLE) for a bad index or window. Only the owner
// thread may set GWLP_WNDPROC.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

BOOL SetWindowTextA(HWND window, const char* text);
// Copies at most size - 1 bytes and a terminating 0; returns the bytes copied.
int GetWindowTextA(HWND window, char* buffer, int size);
int GetWindowTextLengthA(HWND window);
int GetClassNameA(HWND window, char* buffer, int size);
// The front-most top-level window of this process whose class name and
// caption match (both without regard to case; null matches any); null when
// there is none. Other programs' windows are out of reach.
HWND FindWindowA(const char* className, const char* windowName);

// ---- Showing, moving, z-order ----

// Returns whether the window was visible before. Showing a top-level window
// (other than SW_SHOWNA, SW_SHOWNOACTIVATE and the minimised ones) activates it.
// SW_RESTORE of a window minimised from maximised maximises it again.
BOOL ShowWindow(HWND window, int command);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// A top-level window that is to move or change its size first gets
// WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING), whose procedure may
// correct the rectangle (and clear SWP_NOMOVE or SWP_NOSIZE for what it
// sets). The owner thread then asks a sizing frame's procedure its rules
// for the real window: WM_NCHITTEST at the bottom-right corner (an edge
// answer, HTLEFT to HTBOTTOMRIGHT, lets the player size it) and
// WM_GETMINMAXINFO (the smallest size the desktop lets it take).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);  // whether it was disabled before

BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates

// Where a window stands in its normal state. showCmd is SW_SHOWMINIMIZED,
// SW_SHOWMAXIMIZED or SW_SHOWNORMAL; rcNormalPosition is the rectangle of
// the normal state in screen coordinates (a child's: its rectangle in the
// parent), kept while a top-level window is minimised, maximised or
// covers a display without a caption (full screen); no minimised or
// maximised positions are kept (-1, -1).
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL GetClientRect(HWND window, RECT* rect);  // 0, 0, width, height
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Converts points from one window's client coordinates to another's (null
// meaning the screen); returns the horizontal and vertical offset packed as
// two 16-bit values, as Windows does.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The window rectangle for a client rectangle of that style.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// The deepest visible, enabled window under a screen point: the topmost
// visible top-level window there, then its children down (a disabled child
// leaves the point to its parent). Null when none, or when that top-level
// window is disabled.
HWND WindowFromPoint(POINT point);
// The child of the parent whose rectangle holds the point (client
// coordinates of the parent), hidden and disabled ones included, the front
// one first; the parent itself when no child does, null when the point lies
// outside the parent's client area.
HWND ChildWindowFromPoint(HWND parent, POINT point);

// Screen sizes are those of the displays (platform/windows/Monitor.h).
int GetSystemMetrics(int index);
// The most milliseconds between the two clicks of a double click.
UINT GetDoubleClickTime();
COLORREF GetSysColor(int index);

// ---- Input state ----
// Focus, active window and capture are one state for the whole process.

// Sends WM_KILLFOCUS to the old focus window and WM_SETFOCUS to the new one;
// returns the previous focus. Null removes the focus.
HWND SetFocus(HWND window);
HWND GetFocus();
// Activates a top-level window (WM_ACTIVATE to the old one with WA_INACTIVE
// and to the new one with WA_ACTIVE); returns the previous active window.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
// Foreground switching is this process's own: allowing it to others
// changes nothing and succeeds.
constexpr DWORD ASFW_ANY = 0xFFFFFFFF;
BOOL AllowSetForegroundWindow(DWORD processId);
// Every pointer message goes to the capture window while it is set.
// WM_CAPTURECHANGED goes to the window that loses it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// ---- Carets ----
// One caret for the process, owned by a window of the calling thread. It is
// drawn steadily (inverting its rectangle) while shown, never blinking, and
// is taken off the picture during BeginPaint .. EndPaint.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// The caret's blink time in milliseconds: a value of the process (530 at
// first), never the desktop's setting, which a program must not change for
// the whole session. Kept for the programs that save and put it back; the
// caret itself does not blink.
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

}  // namespace platform
