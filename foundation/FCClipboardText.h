// FCClipboardText: plain text (CF_TEXT) put on the clipboard, which the
// desktop shares.
#pragma once

#include "foundation/FCClipboard.h"
#include "foundation/FCString.h"

class FCClipboardText {
public:
    explicit FCClipboardText(pf::HWND owner) : clipboard_(owner) {}
    virtual ~FCClipboardText() = default;

    // Puts the text with its zero (a block of its length + 2 bytes), the
    // clipboard emptied first when asked; false when nothing was put.
    bool setText(const char* text, bool emptyFirst);

private:
    FCClipboard clipboard_;
    // The text last put, the block's source.
    FCString text_;
};
