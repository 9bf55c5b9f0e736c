// FCDialogBase: what every dialog of the engine keeps: its template id, two
// texts, the items anchored to its edges, and its window, parent, user
// parameter, procedure and state.
//
// Until the widget layer draws dialogs, a dialog is headless: "creating" it
// gives it a window that exists only as a flag, and its items are texts kept
// by id. What a user would do (press a button) arrives as a command queued
// with postCommand and delivered when the dialog's messages are pumped.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

class FCDialogBase {
public:
    // An item anchored to the dialog's edges.
    struct POS_ {
        int item = 0;
        int flags = 0;

        bool operator==(const POS_& other) const { return item == other.item && flags == other.flags; }
        bool operator>(const POS_& other) const { return item > other.item; }
    };

    explicit FCDialogBase(int templateId);
    virtual ~FCDialogBase();

    FCDialogBase(const FCDialogBase&) = delete;
    FCDialogBase& operator=(const FCDialogBase&) = delete;

    // Anchor flags: keep the right margin (with kStretchWidth the width
    // grows instead), keep the bottom margin (with kStretchHeight the
    // height grows instead).
    static constexpr int kKeepRight = 1;
    static constexpr int kStretchWidth = 2;
    static constexpr int kKeepBottom = 4;
    static constexpr int kStretchHeight = 8;

    int getTemplateId() const { return templateId_; }
    // The real dialog's window; null for a headless one or none.
    pf::HWND getWindow() const { return window_; }
    bool hasWindow() const { return hasWindow_; }
    pf::HWND getParent() const { return parent_; }

    // The text of a dialog item; nothing happens while the dialog has no
    // window. getItemText gives an empty text for an item never set.
    void setItemText(int item, const char* text);
    FCString getItemText(int item) const;

    // Keeps a real dialog's window and parameter (on WM_INITDIALOG).
    void attach(pf::HWND window, pf::LPARAM parameter);
    // Of a real dialog's window: registers an item to move (or grow) with
    // the dialog's edges; moves the anchored items after a resize; places
    // the dialog at (x, y) of its parent's client area, -1 centring it on
    // that axis, kept on the monitor's work area when clamped.
    void addAnchor(int item, int flags);
    void layoutAnchors();
    void centerOnParent(int x, int y, bool clamp);
    // Of a real dialog's window: gives the keyboard focus to its default
    // push button, so that a message above the buttons is read, not
    // selected, and Return and the buttons' keys answer at once. False (the
    // focus left alone) when it has no default button.
    bool focusDefaultButton();

    // Queues the command of a button press (IDOK, IDCANCEL, an item id);
    // the next pump delivers it to onCommand.
    void postCommand(int id);

protected:
    // The window appears and goes.
    void openWindow(pf::HWND parent);
    void closeWindow();
    // Delivers the queued commands while the window exists.
    void deliverCommands();
    // A delivered command; the base ignores it.
    virtual void onCommand(int id);

    // An item as it was placed, in a client area of that size.
    struct Anchor {
        int item;
        int flags;
        pf::RECT placed;
        pf::SIZE client;
    };

    int templateId_;
    FCString title_;
    FCString text_;
    FCXList<POS_> anchors_;
    pf::HWND window_ = nullptr;
    pf::HWND parent_ = nullptr;
    pf::LPARAM userParameter_ = 0;
    void* procedure_ = nullptr;
    int state_ = 0;
    std::vector<Anchor> placedAnchors_;

private:
    bool hasWindow_ = false;
    std::map<int, FCString> items_;
    std::deque<int> commands_;
};
