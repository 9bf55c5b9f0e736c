// FCProxyLayerViewport: a child window that stands for a layer viewport
// shown at another size. Pointer input on it goes to the layer viewport,
// its positions scaled from this window's client size to the target's;
// dropped files go on unchanged. The coordinate operations convert between
// the two windows (and the screen).
#pragma once

#include "viewport/FCChildWindow.h"

class FCProxyLayerViewport : public FCChildWindow {
public:
    // Unnamed, no target.
    FCProxyLayerViewport(pf::HWND parent, int x, int y, int width, int height);

    pf::HBRUSH classBackground() override;  // none

    // With a target, the message goes to it (posted) with the same wParam
    // and the position scaled into the target, and 0 is answered; without,
    // the default processing. Positions are signed 16-bit values both ways
    // (under capture a pointer left of the window is negative).
    pf::LRESULT onLButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onLButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onRButtonDown(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onRButtonUp(pf::WPARAM wParam, pf::LPARAM lParam) override;
    pf::LRESULT onMouseMove(pf::WPARAM wParam, pf::LPARAM lParam) override;
    // With a target, posted to it unchanged.
    pf::LRESULT onDropFiles(pf::WPARAM wParam, pf::LPARAM lParam) override;

    void setTarget(pf::HWND target) { target_ = target; }
    pf::HWND getTarget() const { return target_; }

    // This window's client point to the target's client point (a null
    // handle means the target): x × target width / this width, likewise y,
    // integer division, an axis only when this window's size on it is
    // positive.
    void toTarget(int& x, int& y, pf::HWND handle = nullptr) const;
    // The packed form (x in the low word, y in the high word, signed).
    pf::LPARAM toTarget(pf::LPARAM position, pf::HWND handle = nullptr) const;
    // The other way: x × this width / target width, when the target's size
    // is positive.
    void fromTarget(int& x, int& y, pf::HWND handle = nullptr) const;
    // A target point to the screen, and back.
    void targetToScreen(pf::POINT& point) const;
    void targetToScreen(int& x, int& y) const;
    void screenToTarget(pf::POINT& point) const;
    void screenToTarget(int& x, int& y) const;
    // Puts the pointer at a target point.
    void setCursorFromTarget(const pf::POINT& point) const;
    // Where the pointer is: inside this window, the point scaled into the
    // target and true; outside, the pointer in the handle window's client
    // coordinates and false.
    bool cursorInTarget(pf::POINT& point, pf::HWND handle = nullptr) const;

private:
    pf::LRESULT forwardPointer(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::SIZE clientSize(pf::HWND window);

    pf::HWND target_ = nullptr;
};
