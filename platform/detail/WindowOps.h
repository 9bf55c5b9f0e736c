// Inside the layer: steps that several window calls share.
#pragma once

#include <memory>

#include "platform/Window.h"
#include "platform/detail/WindowTree.h"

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

// The pointer position the router last saw, in screen coordinates.
POINT cursorPosition();
// Mouse buttons the router reports down (MK_ bits).
WPARAM buttonsDown();

}  // namespace platform::detail

namespace platform::detail {

// The caret comes off the picture while a window paints and goes back after.
void caretPaintBegins(HWND window);
void caretPaintEnds(HWND window);

}  // namespace platform::detail
