// FCClipboardLocalText: the text that another part of the program left on
// the clipboard in a named format of its own (a registered clipboard
// format, kept in the process). Made with the owner window and the
// format's name, it registers the format and reads the text once; it reads
// again on getText, puts texts in the format and empties the clipboard.
#pragma once

#include "foundation/FCClipboard.h"
#include "foundation/FCString.h"
#include "platform/windows/Window.h"

class FCClipboardLocalText {
public:
    // Registers the format and reads its text (see getText). The text stays
    // empty when the name is empty, the clipboard cannot be opened or holds
    // nothing in the format.
    FCClipboardLocalText(pf::HWND owner, const char* formatName);
    virtual ~FCClipboardLocalText() = default;

    // The format's number (0 when it could not be registered).
    pf::UINT getFormat() const { return format_; }
    // Whether the clipboard holds a block in the format now.
    bool isAvailable() const;
    // True when the last read found a block in the format.
    bool isPresent() const { return present_; }
    // The text of the last read: the one made when the object was made
    // until getText reads again.
    const FCString& getLastRead() const { return text_; }
    // Reads again: the block's bytes up to its first zero, or to the
    // block's end when none comes; empty, without opening the clipboard,
    // when the format is not there.
    const FCString& getText();

    // Opens the clipboard, empties it when asked, puts a copy of the text
    // with its zero (a block of its length + 2 bytes) in the format and
    // closes it; false when the format is missing, the clipboard cannot be
    // opened or the block not had.
    bool setText(const char* text, bool emptyFirst);
    // Opens, empties and closes the clipboard; false when it cannot be
    // opened.
    bool clear();

private:
    FCClipboard clipboard_;
    FCString text_;
    pf::UINT format_ = 0;
    bool present_ = false;
};
