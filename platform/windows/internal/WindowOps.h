// Inside the layer: steps that several window calls share.
#pragma once

#include <memory>

#include "platform/windows/Window.h"
#include "platform/windows/internal/WindowTree.h"

namespace platform::detail {

// Tree lock held: the class of that name, null when none.
std::shared_ptr<const WindowClass> findClass(const char* name);

// The procedure of a live window, null otherwise (takes the tree lock).
WNDPROC procedureOf(HWND window);
// The owner thread of a live window, 0 otherwise (takes the tree lock).
DWORD ownerOf(HWND window);

// The window, its descendants and its owned windows in the order WM_DESTROY
// reaches them; tree lock held.
void collectForDestroy(Window& window, std::vector<HWND>& order);
// Forgets a window that has been told it is destroyed: out of its list, the
// input state and its owner's queue, its handle ended. Tree lock held.
void removeWindow(Window& window);
// Silently destroys every window of a thread that ends.
void destroyWindowsOfThread(DWORD thread);

// Draws the frame and caption bar of a top-level window with WS_CAPTION
// into its framebuffer (nothing for other windows).
void drawFrame(HWND window);

// The deepest visible, enabled window under a screen point (see
// WindowFromPoint); tree lock held.
Window* hitWindow(POINT point);
// The part of the window under a screen point (an HT code); tree lock held.
LRESULT hitPart(const Window& window, POINT point);
// A top-level window with a caption and a system menu has the menu button
// at its client area's top-left corner (HTSYSMENU).
bool hasMenuButton(const Window& window);
// Whether the screen point lies on the window's menu button, which is
// there only under a pointer that rests on it.
bool inMenuButton(const Window& window, POINT point);

// The pointer position the router last saw, in screen coordinates.
POINT cursorPosition();
// Whether the pointer has rested at the point for kMenuButtonRest ms; tree
// lock held.
bool pointerRestsAt(POINT point);
// Mouse buttons the router reports down (MK_ bits).
WPARAM buttonsDown();
// The router's pointer as a process starts with it: at (0, 0), no button
// down, no window told to set the cursor. Between tests, so that where one
// test left the pointer does not decide what the next one's first move
// reports.
void resetPointer();

// What the desktop did to a real window, run on the window's owner thread.
// The desktop gave the window the keyboard focus: WM_ACTIVATEAPP to every
// top-level window when the process comes in from another one, then the
// window (or, while it is disabled, the enabled window it owns) becomes the
// active one, which sends WM_ACTIVATE and gives it the focus. When the
// desktop has moved its focus on, or another window was activated, before
// the owner thread came to this (`current` false), the window is not
// activated: the later activation stands; the process still comes in.
void activateFromDesktop(HWND window, bool processComesIn, bool current);
// The focus went to another program: no window is active any more and
// every top-level window gets WM_ACTIVATEAPP with FALSE. In both, the
// windows of other threads hear WM_ACTIVATEAPP as their threads next take
// messages or wait; the calling thread does not wait for them.
void deactivateFromDesktop();
// The real window was maximised or restored from it (its new size follows
// as a move of its own).
void setZoomed(HWND window, bool zoomed);

}  // namespace platform::detail

namespace platform::detail {

// The caret comes off the picture while a window paints and goes back after.
void caretPaintBegins(HWND window);
void caretPaintEnds(HWND window);
// The window that owns the caret and the caret's rectangle in its client
// coordinates; false when there is no caret.
bool caretPlace(HWND& owner, RECT& rect);

}  // namespace platform::detail
