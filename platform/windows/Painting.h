// Painting windows: update regions, WM_PAINT with BeginPaint/EndPaint, the
// synchronous UpdateWindow, window regions and the device contexts of
// windows (GetDC in platform/windows/Desktop.h).
//
// A window context draws into the framebuffer of the window's top-level
// window, clipped as if every window had WS_CLIPCHILDREN and
// WS_CLIPSIBLINGS: only where the window is seen. Each drawing call holds
// that framebuffer's lock for its own duration only. EndPaint and ReleaseDC
// list what was drawn as dirty for the presentation of the top-level window.
// Hiding, moving or sizing a window invalidates what it uncovers.
#pragma once

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/windows/Window.h"

namespace platform {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;     // the background still needs erasing (WM_ERASEBKGND answered 0)
    RECT rcPaint;    // the bounds of the area to paint, client coordinates
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Adds a client rectangle (null: the whole client area) to the window's
// update region; the owner thread then gets one WM_PAINT however often this
// is called before it paints. Any thread may call it. `erase` asks for
// WM_ERASEBKGND at BeginPaint.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
// The bounds of the update region (client coordinates) when `rect` is not
// null; whether it is non-empty. With `erase`, WM_ERASEBKGND is sent for a
// region that still needs it.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Copies the update region into a region; its complexity (NULLREGION ...).
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);

// Takes the update region as the area to paint (the window is valid
// afterwards), sends WM_ERASEBKGND when asked for, hides the caret, and
// returns a context clipped to that area. Null for a window that is not live.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
// Releases the context, lists the painted area as dirty, shows the caret.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Sends WM_PAINT when the update region is not empty: on the owner thread
// a call, from another thread a send that waits for the owner (which serves
// it in any wait of the layer, so the caller may hold a lock the owner's
// painting does not take).
BOOL UpdateWindow(HWND window);

// Shapes a window (window coordinates): outside the region it neither
// draws nor is hit. The window owns the region afterwards (the handle
// dies); null removes the shape. Returns non-zero on success.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the shape into a region; ERROR (0) when the window has none.
int GetWindowRgn(HWND window, HRGN region);

// The caption text of WS_CAPTION windows: drawn by a painter that the text
// layer installs (the bar itself is drawn here). The painter gets a context
// over the caption bar, the bar's rectangle in it, the text and whether the
// window is active. An empty painter draws no text.
using CaptionTextPainter = void (*)(HDC dc, const RECT& bar, const char* text, bool active);
void setCaptionTextPainter(CaptionTextPainter painter);

// ---- For the presentation of top-level windows ----

// A copy of the framebuffer of a top-level window (0x00RRGGBB, top row
// first, width * height values); false for anything else.
bool readWindowFrame(HWND topLevel, std::vector<DWORD>& pixels, LONG& width, LONG& height);
// Takes the list of areas finished since the last take.
std::vector<RECT> takeDirtyAreas(HWND topLevel);

}  // namespace platform
