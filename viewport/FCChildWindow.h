// FCChildWindow: a child window placed at a rectangle of its parent's client
// area (class "FCChildWindow", double clicks, the window colour behind it).
#pragma once

#include "viewport/FCWindow.h"

class FCChildWindow : public FCWindow {
public:
    FCChildWindow(pf::HWND parent, const char* name, int x, int y, int width, int height);
    FCChildWindow(pf::HWND parent, const FCString& name, int x, int y, int width, int height);
    FCChildWindow(pf::HWND parent, const FCString& name, const FCRect& rect);

    int windowKind() override;
    pf::UINT classStyle() override;  // CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS
    const char* className() override;
    const char* windowTitle() override;
    pf::DWORD style() override;  // WS_CHILD
    int windowX() override;
    int windowY() override;
    int windowWidth() override;
    int windowHeight() override;

    const FCRect& getPlacement() const { return placement_; }

protected:
    FCRect placement_;
};
