// FCClipboardLocalText: the text that another part of the program left on
// the clipboard in a named format of its own (a registered clipboard
// format, kept in the process). Made with the owner window and the
// format's name, it registers the format and reads the text once; it also
// puts texts in the format and empties the clipboard.
#pragma once

#include "foundation/FCString.h"
#include "platform/windows/Window.h"

class FCClipboardLocalText {
public:
    // Registers the format and reads its text: the block's bytes up to the
    // first zero or the block's end. The text stays empty when the name is
    // empty, the clipboard cannot be opened or holds nothing in the format.
    FCClipboardLocalText(pf::HWND owner, const char* formatName);

    // The format's number (0 when it could not be registered).
    pf::UINT getFormat() const { return format_; }
    // True when the clipboard held a block in the format.
    bool isPresent() const { return present_; }
    const FCString& getText() const { return text_; }

    // Opens the clipboard, empties it when asked, puts a copy of the text
    // with its zero in the format and closes it; false when the format is
    // missing, the clipboard cannot be opened or the block not had.
    bool setText(const char* text, bool emptyFirst);
    // Opens, empties and closes the clipboard; false when it cannot be
    // opened.
    bool clear();

private:
    pf::HWND owner_ = nullptr;
    pf::UINT format_ = 0;
    bool present_ = false;
    FCString text_;
};
