// FCScreenWindow: a borderless popup that covers the whole screen (class
// "FCScreenWindow", no background).
#pragma once

#include "viewport/FCWindow.h"

class FCScreenWindow : public FCWindow {
public:
    FCScreenWindow(pf::HWND parent, const FCString& name);

    int windowKind() override;
    pf::HBRUSH classBackground() override;
    const char* className() override;
    const char* windowTitle() override;
    pf::DWORD style() override;  // WS_POPUP
    int windowX() override;      // 0
    int windowY() override;      // 0
    int windowWidth() override;  // the screen's width
    int windowHeight() override; // the screen's height
};
