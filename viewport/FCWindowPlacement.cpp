// FCWindow's rectangles and moves.
#include "platform/system/AppBar.h"
#include "viewport/FCWindow.h"

// The isLive test comes first, so without a live window the call is skipped and rect stays as it
// was.
bool FCWindow::getWindowRectRaw(pf::RECT& rect) const {
    return isLive() && pf::GetWindowRect(hwnd_, &rect) != 0;
}

bool FCWindow::getClientRectRaw(pf::RECT& rect) const {
    return isLive() && pf::GetClientRect(hwnd_, &rect) != 0;
}

bool FCWindow::getWindowRect(FCRect& rect) const {
    pf::RECT raw;
    if (!getWindowRectRaw(raw)) return false;
    rect.set(raw);
    return true;
}

bool FCWindow::getOuterRect(FCRect& rect) const {
    return getWindowRect(rect);
}

bool FCWindow::getClientRect(FCRect& rect) const {
    pf::RECT raw;
    if (!getClientRectRaw(raw)) return false;
    rect.set(raw);
    return true;
}

// 0 means the rectangle could not be read.
int FCWindow::getWidth() const {
    FCRect outer;
    return getOuterRect(outer) ? outer.getWidth() : 0;
}

int FCWindow::getHeight() const {
    FCRect outer;
    return getOuterRect(outer) ? outer.getHeight() : 0;
}

// A window that is not live counts as success, as does a move without keepOnScreen, whatever
// MoveWindow returns.
bool FCWindow::moveTo(int x, int y, int width, int height, bool repaint, bool keepOnScreen) {
    if (!isLive()) return true;
    // A size of 0 keeps the present outer size.
    if (width == 0) width = getWidth();
    if (height == 0) height = getHeight();
    const pf::BOOL redraw = repaint ? pf::TRUE : pf::FALSE;
    if (!keepOnScreen) {
        pf::MoveWindow(hwnd_, x, y, width, height, redraw);
        return true;
    }
    int usableWidth = pf::GetSystemMetrics(pf::SM_CXSCREEN);
    int usableHeight = pf::GetSystemMetrics(pf::SM_CYSCREEN);
    int leftOffset = 0;
    int topOffset = 0;
    pf::APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    // A taskbar that hides itself reserves no space, so the whole screen stays usable.
    if ((pf::SHAppBarMessage(pf::ABM_GETSTATE, &bar) & pf::ABS_AUTOHIDE) == 0 &&
        pf::SHAppBarMessage(pf::ABM_GETTASKBARPOS, &bar) != 0) {
        FCRect barRect;
        barRect.set(bar.rc);
        // The bar's position tells its edge: left above 0 is right, top above 0 is bottom;
        // otherwise a wide bar is at the top and a tall one at the left. On a 1080-high screen, a
        // 40-high bar at top 1040 leaves usableHeight 1040.
        if (barRect.getLeft() > 0) {
            usableWidth -= barRect.getWidth();
        } else if (barRect.getTop() > 0) {
            usableHeight -= barRect.getHeight();
        } else if (barRect.getWidth() > barRect.getHeight()) {
            usableHeight -= barRect.getHeight();
            topOffset = barRect.getHeight();
        } else {
            usableWidth -= barRect.getWidth();
            leftOffset = barRect.getWidth();
        }
    }
    // A window too large to fit is still moved, unadjusted, and false reports it.
    if (usableWidth < width || usableHeight < height) {
        pf::MoveWindow(hwnd_, x, y, width, height, redraw);
        return false;
    }
    if (x < 0) x = leftOffset;
    if (y < 0) y = topOffset;
    if (x + width > usableWidth) x = usableWidth - width;
    // With usableHeight 1040, y 900 and height 300 end at 1200, so y becomes 740.
    if (y + height > usableHeight) y = usableHeight - height;
    return pf::MoveWindow(hwnd_, x, y, width, height, redraw) != 0;
}
