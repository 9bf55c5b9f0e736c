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

#include "foundation/FCString.h"
#include "foundation/FCXList.h"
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

    int getTemplateId() const { return templateId_; }
    bool hasWindow() const { return hasWindow_; }
    pf::HWND getParent() const { return parent_; }

    // The text of a dialog item; nothing happens while the dialog has no
    // window. getItemText gives an empty text for an item never set.
    void setItemText(int item, const char* text);
    FCString getItemText(int item) const;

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

    int templateId_;
    FCString title_;
    FCString text_;
    FCXList<POS_> anchors_;
    pf::HWND window_ = nullptr;
    pf::HWND parent_ = nullptr;
    pf::LPARAM userParameter_ = 0;
    void* procedure_ = nullptr;
    int state_ = 0;

private:
    bool hasWindow_ = false;
    std::map<int, FCString> items_;
    std::deque<int> commands_;
};
