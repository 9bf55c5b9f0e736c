/*
 * Supplies the FCWindow base with the values for a bare popup at 0, 0 as large as the primary
 * screen. The size is asked from the system on every call, so a changed screen mode shows in the
 * next answer.
 */
#include "host/FCScreenWindow.h"

FCScreenWindow::FCScreenWindow(pf::HWND parent, const FCString& name) : FCWindow(parent, name) {}

int FCScreenWindow::windowKind() {
    return kScreenWindow;
}

pf::HBRUSH FCScreenWindow::classBackground() {
    return nullptr;
}

const char* FCScreenWindow::className() {
    return "FCScreenWindow";
}

const char* FCScreenWindow::windowTitle() {
    return "FCScreenWindow";
}

pf::DWORD FCScreenWindow::style() {
    return pf::WS_POPUP;
}

int FCScreenWindow::windowX() {
    return 0;
}

int FCScreenWindow::windowY() {
    return 0;
}

int FCScreenWindow::windowWidth() {
    return pf::GetSystemMetrics(pf::SM_CXSCREEN);
}

int FCScreenWindow::windowHeight() {
    return pf::GetSystemMetrics(pf::SM_CYSCREEN);
}
