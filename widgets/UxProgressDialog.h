// UxProgressDialog: a modeless dialog of the language resource module with
// a message item, a progress bar and a Cancel button, shown during a long
// work that runs on the calling thread. The work steps the bar and lets the
// dialog handle its messages after each unit (stepAndPump), and stops once
// the user pressed Cancel. It is the progress sink of the file walks of
// foundation/.
//
// The dialog's window keeps its object in DWLP_USER, so that any number of
// progress dialogs may be open at once.
#pragma once

#include "foundation/FCString.h"
#include "foundation/FoundationServices.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/Types.h"
#include "widgets/FCModelessDialog.h"
#include "widgets/UxProgressCtrl.h"

// What a caller sets a progress dialog up with.
struct UxProgressDialogParam {
    static constexpr pf::DWORD kHideBar = 0x1;

    pf::HWND parent = nullptr;
    int templateId = 0;
    int barItem = -1;      // negative: no bar
    int messageItem = -1;  // negative: no message
    FCString caption;
    FCString message;
    int position = 0;
    int minimum = 0;
    int maximum = 100;
    pf::DWORD flags = 0;   // kHideBar
};

class UxProgressDialog : public FCModelessDialog, public FoundationServices::ProgressDialog {
public:
    // Flags: the bar is shown; cancelling is not allowed (the Cancel
    // button disabled, cancel requests ignored).
    static constexpr pf::DWORD kShowBar = 0x1;
    static constexpr pf::DWORD kNoCancel = 0x2;
    // A window position that is not given: the dialog is centred on its
    // parent.
    static constexpr int kCentred = -12345;

    // Range 0 to 100, position 0, flags clear, centred, no bar and no
    // message item.
    explicit UxProgressDialog(int templateId);
    // Closes the window (WM_CLOSE) when the dialog is open.
    ~UxProgressDialog() override;

    // Fields used when the dialog is created.
    void setCaption(const char* text);
    void setMessage(int item, const char* text);
    void setRangeParams(int barItem, bool showBar, int position, int minimum, int maximum);

    // Copies the record (the caption, the bar, whether it shows, the
    // position, the range, the message item and text) and creates the
    // dialog over the record's parent, cancelling allowed.
    bool setup(const UxProgressDialogParam& record);
    // Creates the dialog from its template over the parent and shows it,
    // once: false when it is open already. The cancel flag is cleared.
    bool create(pf::HWND parent, bool allowCancel);
    bool isOpen() const { return open_; }

    // Writes the text into the message item at once.
    void showText(const char* text);
    // Steps the bar once; true when the end is reached.
    bool step();
    // Steps the bar by the amount once (the step kept); true at the end.
    bool stepBy(int amount);
    // Steps the bar, handles the dialog's pending messages, returns the
    // cancel flag.
    bool stepAndPump() override;
    // The range and position, kept and given to the bar.
    void setProgress(int minimum, int maximum, int position);
    // Places the window relative to its parent, keeping its size.
    void moveTo(int x, int y, bool clamp);
    // Sets the cancel flag when forced or when cancelling is allowed.
    void requestCancel(bool force);

    // As a progress sink: the message goes to the settings' item, the bar
    // runs from 0 to the number of steps, and the dialog is created with
    // the settings' parent unless it is open (an open one keeps its cancel
    // flag and starts its bar again).
    void begin(const FoundationServices::ProgressSettings& settings, int steps) override;
    bool isCancelled() const override { return cancelled_; }
    // As a progress sink: showText, then handles pending messages.
    void showStep(const char* text) override;

    const UxProgressCtrl& progress() const { return bar_; }
    const FCString& getCaption() const { return caption_; }
    int getMessageItem() const { return messageItem_; }
    int getBarItem() const { return barItem_; }
    pf::DWORD getFlags() const { return flags_; }

private:
    static pf::INT_PTR procedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    void onInitDialog(pf::HWND window);

    bool cancelled_ = false;
    bool open_ = false;
    UxProgressCtrl bar_;
    FCString caption_;
    FCString message_;
    int barItem_ = -1;
    int messageItem_ = -1;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    pf::DWORD flags_ = 0;
    int x_ = kCentred;
    int y_ = kCentred;
};
