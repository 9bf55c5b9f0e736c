// Inside the layer: the windows, their classes and the process's input
// state, all under one lock (treeMutex). Nothing here calls a window
// procedure; callers copy what they need, release the lock and then send.
// Lock order: the tree lock, then the kernel lock, then the handle table;
// a framebuffer's lock is never taken together with the tree lock.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/Window.h"
#include "platform/windows/detail/Framebuffer.h"
#include "platform/gdi/internal/RegionShape.h"

namespace platform::detail {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;

    HWND parent = nullptr;            // WS_CHILD windows
    HWND owner = nullptr;             // owned top-level windows
    std::vector<HWND> children;       // front (top of the z-order) first
    RECT rect{0, 0, 0, 0};            // screen (top level) or parent client coordinates
    bool iconic = false;
    bool zoomed = false;
    // The frame's look, as the default processing of the last WM_NCACTIVATE
    // set it: a window can look active without being the active one.
    bool captionActive = false;
    RECT restoreRect{0, 0, 0, 0};     // the rectangle before minimising or maximising
    bool restoreMaximised = false;    // minimised from maximised: SW_RESTORE maximises
    // The rectangle of the normal state (GetWindowPlacement): it stays
    // while the window is minimised, maximised or covers a display without
    // a caption (full screen).
    RECT normalRect{0, 0, 0, 0};
    std::optional<RegionShape> shape; // SetWindowRgn, window coordinates
    HICON icon = nullptr;             // WM_SETICON ICON_BIG
    HICON smallIcon = nullptr;        // WM_SETICON ICON_SMALL

    RegionShape update;               // client coordinates
    bool erase = false;
    bool destroying = false;

    std::shared_ptr<Framebuffer> frame;  // top-level windows only
    // A sizing frame's rules as its procedure last answered them (see
    // SetWindowPos): whether its edges size it, and its smallest size.
    bool edgesSize = true;
    SIZE minTrack{0, 0};

    bool isChild() const { return (style & WS_CHILD) != 0; }
};

std::mutex& treeMutex();

// With the tree lock held. Null for anything that is not a live window.
Window* findWindow(HWND handle);
// Top-level windows, front first (topmost ones before the others).
std::vector<HWND>& topLevelWindows();
// The list a window's z-order lives in.
std::vector<HWND>& siblingsOf(const Window& window);
// The top-level window a window draws in (itself for a top-level window).
Window* rootOf(Window* window);

// Frame thickness of a style: how far the client area lies inside.
RECT frameInsets(DWORD style, DWORD exStyle);
// In screen coordinates.
RECT windowRectOnScreen(const Window& window);
RECT clientRectOnScreen(const Window& window);
// Client rectangle in the window's own client coordinates (0, 0, w, h).
RECT clientBounds(const Window& window);
// It and every ancestor have WS_VISIBLE and none is minimised.
bool shownOnScreen(const Window& window);
// Where the window's client area may be drawn, in its top-level window's
// framebuffer coordinates: inside its ancestors, outside visible siblings
// above it and its ancestors, outside its visible children.
RegionShape visibleClientRegion(const Window& window);
// Screen point to framebuffer coordinates of the root, and back.
POINT frameOrigin(const Window& root);

// The process's input state.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
};
InputState& inputState();

// Adds the area (client coordinates of `window`) to its update region and
// to those of its visible descendants; tells the owner threads. Tree lock held.
void invalidateTree(Window& window, const RegionShape& area, bool erase);
// Adds the area to the window's own update region; tree lock held.
void invalidateWindow(Window& window, const RegionShape& area, bool erase);
// The window's update region became empty; tree lock held.
void clearUpdate(Window& window);

}  // namespace platform::detail
