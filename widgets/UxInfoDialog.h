// UxInfoDialog: the controller of the dialogs that offer "do not show this
// again": one bit per information id; a dialog whose bit is set is not
// shown, and ticking the box (item checkItem) before confirming sets it.
// A second array of the same size remembers which of them were answered
// no, so that a suppressed question never turns into a yes.
//
// Both arrays travel in the user settings as text: the byte count, then
// every byte, all decimal and separated by "," (id 0 alone of 32 ids is
// "4,128,0,0,0"); reading one back makes eight ids of every stored byte.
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
    // OutOfBoundException "FCBit" for an id at or beyond the bit count.
    bool isSuppressed(int infoId) const;
    void setSuppressed(int infoId, bool suppressed);
    void setShown(int infoId, bool show) { setSuppressed(infoId, !show); }
    // Whether the id's box was ticked with the answer no (IDNO).
    bool isAnsweredNo(int infoId) const;
    void setAnsweredNo(int infoId, bool no);
    // The suppression bits in their text form. A text without a byte
    // count above 0 (an empty one too) leaves the bits as they are.
    void loadBits(const FCString& text);
    void saveBits(FCString& text) const;
    // The same for the answers; they always cover every id of the bits.
    void loadAnswers(const FCString& text);
    void saveAnswers(FCString& text) const;

    // 0 without showing anything when the id is suppressed; otherwise the
    // button that ended the dialog (1, 2, 6 or 7; -1 when it cannot be
    // shown). Confirming (1, 6, 7) with the box ticked suppresses the id
    // and remembers whether the answer was no; Escape (2) reads nothing.
    int show(pf::HWND parent, int templateId, int infoId, const char* message, const char* title, bool decorate);

    int getMessageItem() const { return messageItem_; }
    int getCheckItem() const { return checkItem_; }

private:
    // The answers re-made, when smaller, to cover every id of the bits.
    void coverAnswers();

    FCBit bits_;
    FCBit answeredNo_;
    int messageItem_ = -1;
    int checkItem_ = -1;
};
