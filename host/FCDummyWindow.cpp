/*
 * Answers FCWindow's questions about class, place and size with fixed values for a window that is
 * created hidden; zero and null stand for no style, icon, background or extent.
 */
#include "host/FCDummyWindow.h"

FCDummyWindow::FCDummyWindow(pf::HWND parent) : FCWindow(parent) {}

int FCDummyWindow::windowKind() {
    return kDummyWindow;
}

pf::UINT FCDummyWindow::classStyle() {
    return 0;
}

pf::HICON FCDummyWindow::classIcon() {
    return nullptr;
}

pf::HBRUSH FCDummyWindow::classBackground() {
    return nullptr;
}

const char* FCDummyWindow::className() {
    return "FCDummyWindow";
}

const char* FCDummyWindow::windowTitle() {
    return "FCDummyWindow";
}

int FCDummyWindow::windowX() {
    return 0;
}

int FCDummyWindow::windowY() {
    return 0;
}

int FCDummyWindow::windowWidth() {
    return 0;
}

int FCDummyWindow::windowHeight() {
    return 0;
}

int FCDummyWindow::showCommand() {
    return pf::SW_HIDE;
}
