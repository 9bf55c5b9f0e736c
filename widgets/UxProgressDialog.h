// UxProgressDialog: a modeless dialog with a progress bar and a message
// item, shown during long file work. Its Cancel button sets a flag that the
// work reads after each step. It is the progress sink of the file walks of
// foundation/.
#pragma once

#include "foundation/FCString.h"
#include "foundation/FoundationServices.h"
#include "platform/kernel/Types.h"
#include "widgets/FCModelessDialog.h"
#include "widgets/UxProgressCtrl.h"

class UxProgressDialog : public FCModelessDialog, public FoundationServices::ProgressDialog {
public:
    // Flags: bit 0 as given to setRangeParams, bit 1 the flag of create.
    static constexpr pf::DWORD kFlagParam = 0x1;
    static constexpr pf::DWORD kFlagCreate = 0x2;

    // The progress parameter record (foundation/ fills it too).
    using Params = FoundationServices::ProgressRecord;

    // Range 0 to 100, position 0, flags clear, empty caption and message.
    explicit UxProgressDialog(int templateId);
    ~UxProgressDialog() override;

    // Fields used when the dialog is created.
    void setCaption(const char* text);
    void setMessage(int item, const char* text);
    void setRangeParams(pf::HWND owner, bool flag, pf::LONG position, pf::LONG rangeStart, pf::LONG rangeEnd);

    // Creates the dialog unless it exists, with the caption, the message in
    // its item, and the bar set to the range and position; the flag is kept
    // as flags bit 1. False when it already existed.
    bool create(pf::HWND parent, bool flag);
    // Copies the message, range and flags from the record and creates the
    // dialog.
    bool setup(const Params& params);

    // Writes the text into the message item at once.
    void showText(const char* text);
    // Steps the bar once; true when the end is reached.
    bool step();
    // Steps the bar, pumps pending messages, returns the cancel flag.
    bool stepAndPump() override;
    // As a progress sink: the message goes to the settings' item, the bar
    // runs from 0 to the number of steps, and the dialog is created with
    // the settings' parent unless it exists (an open one keeps its cancel
    // flag and restarts its bar).
    void begin(const FoundationServices::ProgressSettings& settings, int steps) override;
    bool isCancelled() const override { return cancelled_; }
    // As a progress sink: showText, then pumps pending messages.
    void showStep(const char* text) override;

    const UxProgressCtrl& progress() const { return progress_; }
    const FCString& getCaption() const { return caption_; }
    int getMessageItem() const { return messageItem_; }
    pf::DWORD getFlags() const { return flags_; }

protected:
    // Cancel sets the cancel flag.
    void onCommand(int id) override;

private:
    UxProgressCtrl progress_;
    FCString caption_;
    FCString message_;
    int messageItem_ = 0;
    pf::HWND owner_ = nullptr;
    pf::LONG rangeStart_ = 0;
    pf::LONG rangeEnd_ = 100;
    pf::LONG position_ = 0;
    pf::DWORD flags_ = 0;
    bool cancelled_ = false;
};
