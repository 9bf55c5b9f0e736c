/*
 * Gives the base class's virtual queries this window's kind, its class name and the show command
 * from start-up.
 */
#include "game/FCAppWindow.h"

FCAppWindow::FCAppWindow(pf::HINSTANCE instance, const char* commandLine, int showCommand)
    : FCWindow(nullptr), instance_(instance), commandLine_(commandLine), showCommand_(showCommand) {}

int FCAppWindow::windowKind() {
    return 3;
}

const char* FCAppWindow::className() {
    return "FCAppWindow";
}

int FCAppWindow::showCommand() {
    return showCommand_;
}
