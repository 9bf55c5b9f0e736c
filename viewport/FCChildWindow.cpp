/*
 * Supplies the window class, style and position that FCWindow asks for through its virtual
 * methods, the position from a stored rectangle. That rectangle is set only after the base
 * constructor has run, and virtual calls made during that constructor do not reach this class.
 */
#include "viewport/FCChildWindow.h"

FCChildWindow::FCChildWindow(pf::HWND parent, const char* name, int x, int y, int width, int height)
    : FCWindow(parent, name) {
    placement_.setXYWH(x, y, width, height);
}

FCChildWindow::FCChildWindow(pf::HWND parent, const FCString& name, int x, int y, int width, int height)
    : FCWindow(parent, name) {
    placement_.setXYWH(x, y, width, height);
}

FCChildWindow::FCChildWindow(pf::HWND parent, const FCString& name, const FCRect& rect)
    : FCWindow(parent, name), placement_(rect) {}

int FCChildWindow::windowKind() {
    return kChildWindow;
}

pf::UINT FCChildWindow::classStyle() {
    return pf::CS_HREDRAW | pf::CS_VREDRAW | pf::CS_DBLCLKS;
}

const char* FCChildWindow::className() {
    return "FCChildWindow";
}

const char* FCChildWindow::windowTitle() {
    return "FCChildWindow";
}

pf::DWORD FCChildWindow::style() {
    return pf::WS_CHILD;
}

int FCChildWindow::windowX() {
    return placement_.getLeft();
}

int FCChildWindow::windowY() {
    return placement_.getTop();
}

int FCChildWindow::windowWidth() {
    // The right edge itself is not counted: left 10 and right 110 give 100.
    return placement_.getRight() - placement_.getLeft();
}

int FCChildWindow::windowHeight() {
    return placement_.getBottom() - placement_.getTop();
}
