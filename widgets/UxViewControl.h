// UxViewControl: a control of a dialog that keeps its place when the
// dialog is resized. It remembers its margins to the dialog's client edges
// when attached; layout moves it to keep them.
#pragma once

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

class UxViewControl {
public:
    // Layout codes (bits): stretch the width keeping the right margin,
    // stretch the height keeping the bottom margin.
    static constexpr int kStretchWidth = 1;
    static constexpr int kStretchHeight = 2;

    virtual ~UxViewControl();

    // The control `item` of the dialog; null window when there is none.
    virtual void attach(pf::HWND dialog, int item);
    pf::HWND getWindow() const { return window_; }
    pf::HWND getDialog() const { return dialog_; }

    // Places the control in the dialog's client area by the code.
    void layout(int code);

protected:
    pf::HWND dialog_ = nullptr;
    pf::HWND window_ = nullptr;
    // The control's rectangle and the client size when attached.
    pf::RECT placed_{};
    pf::SIZE client_{};
};
