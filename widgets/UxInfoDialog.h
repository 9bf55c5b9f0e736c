// UxInfoDialog: the controller of the dialogs that offer "do not show this
// again": one bit per information id; a dialog whose bit is set is not
// shown, and ticking the box (item checkItem) before confirming sets it.
#pragma once

#include "foundation/FCBit.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class UxInfoDialog {
public:
    UxInfoDialog() = default;
    virtual ~UxInfoDialog() = default;

    // count clear bits; the message and check box items (negative: none).
    void create(pf::DWORD bitCount, int messageItem, int checkItem);
    bool isSuppressed(int infoId) const;
    void setSuppressed(int infoId, bool suppressed);
    void setShown(int infoId, bool show) { setSuppressed(infoId, !show); }
    // The bits in their text form (byte count, then the bytes).
    void loadBits(const FCString& text);
    void saveBits(FCString& text) const;

    // 0 without showing anything when the id is suppressed; otherwise the
    // button that ended the dialog (1, 2, 6 or 7; -1 when it cannot be
    // shown).
    int show(pf::HWND parent, int templateId, int infoId, const char* message, const char* title, bool decorate);

    int getMessageItem() const { return messageItem_; }
    int getCheckItem() const { return checkItem_; }

private:
    FCBit bits_;
    int messageItem_ = -1;
    int checkItem_ = -1;
};
