// UxViewControl: the base of every wrapped child control of a dialog. It
// attaches to a dialog item or a child window, subclasses it so that the
// wrapper's virtual window procedure sees its messages, and moves it when
// the parent is resized, by a layout code of four nibbles (one per edge)
// against the rectangles recorded at attach time.
#pragma once

#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

class UxViewControl {
public:
    // Edge modes of the layout code (bits 12-15 left, 8-11 top, 4-7 right,
    // 0-3 bottom).
    static constexpr int kEdgeKeep = 0;
    static constexpr int kEdgeFollow = 1;        // keeps its distance from the parent's far edge
    static constexpr int kEdgeProportional = 2;  // scales with the parent
    static constexpr int kEdgeReference = 3;     // the reference window's edge
    static constexpr int kEdgeBeside = 4;        // right of / below the reference window
    static constexpr int kEdgeMargin = 5;        // the parent's edge less the margin
    // The dialogs' code: right and bottom edges follow the parent's.
    static constexpr int kFollowRightBottom = 0x0011;
    // Their margins: 8 vertical, 8 horizontal, gaps of 4 below and beside.
    static constexpr pf::DWORD kDialogMargins = 0x04040808;
    // A side of 3 pixels or less is made this long.
    static constexpr int kLeastSide = 4;

    UxViewControl() = default;
    // Puts the control's own window procedure back.
    virtual ~UxViewControl();
    UxViewControl(const UxViewControl&) = delete;
    UxViewControl& operator=(const UxViewControl&) = delete;

    // The control `item` of the dialog (GetDlgItem), subclassed.
    virtual void attach(pf::HWND dialog, int item);
    // A child window of the parent, subclassed; the item id is -1.
    virtual void attach(pf::HWND parent, pf::HWND control);
    // The wrapper's procedure: the base passes every message on to the
    // control's own.
    virtual pf::LRESULT windowProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    void subclass();
    void unsubclass();
    bool isSubclassed() const { return subclassed_; }
    // The one procedure of every wrapped control: the wrapper in the
    // control's user data gets the message.
    static pf::LRESULT dispatchProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // Moves the control by the code. Margins: byte 0 vertical, byte 1
    // horizontal, byte 2 the gap below and byte 3 the gap beside the
    // reference window. Limits: the most height in the low word, the most
    // width in the high word (0: none).
    void layout(int code, pf::HWND reference = nullptr, pf::DWORD margins = kDialogMargins, pf::DWORD limits = 0);

    void suspendRedraw();
    void resumeRedraw();

    // Sizes; 0 without a control.
    int getWidth() const;
    int getHeight() const;
    int getClientWidth() const;
    int getClientHeight() const;
    // Rectangles; false, the output unchanged, without a control.
    bool getParentClientRect(pf::RECT& out) const;
    // The control's rectangle in the parent's client coordinates.
    bool getControlRect(pf::RECT& out) const;
    // A window's rectangle (or its client area) in the parent's client
    // coordinates: left and top converted, width and height kept.
    bool getRectInParent(pf::HWND window, pf::RECT& out) const;
    bool getClientRectInParent(pf::HWND window, pf::RECT& out) const;

    pf::HWND getWindow() const { return control_; }
    pf::HWND getParent() const { return parent_; }
    int getItemId() const { return itemId_; }

protected:
    // Records the two rectangles the layout measures against.
    void takeAreas();

    pf::HWND parent_ = nullptr;
    pf::HWND control_ = nullptr;
    int itemId_ = -1;
    pf::WNDPROC savedProc_ = nullptr;
    pf::LONG_PTR savedUserData_ = 0;
    bool subclassed_ = false;
    pf::RECT parentArea_{};   // the parent's client rectangle at attach
    pf::RECT controlArea_{};  // the control in the parent's client coordinates at attach
};
