// FCDummyWindow: an invisible top-level window of no size, the owner of
// popup menus (class "FCDummyWindow", no icon, no cursor, no background).
#pragma once

#include "viewport/FCWindow.h"

class FCDummyWindow : public FCWindow {
public:
    explicit FCDummyWindow(pf::HWND parent);

    int windowKind() override;
    pf::UINT classStyle() override;
    pf::HICON classIcon() override;
    pf::HBRUSH classBackground() override;
    const char* className() override;
    const char* windowTitle() override;
    int windowX() override;
    int windowY() override;
    int windowWidth() override;
    int windowHeight() override;
    int showCommand() override;  // SW_HIDE
};
