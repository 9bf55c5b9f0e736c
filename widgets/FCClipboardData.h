// FCClipboardData: plain text and pictures on the clipboard. Text (CF_TEXT)
// is the desktop's; a picture goes there as a packed device-independent
// bitmap (CF_DIB), which the clipboard keeps in this program: another
// program cannot paste it.
#pragma once

#include "foundation/FCClipboard.h"
#include "foundation/FCString.h"
#include "platform/windows/Window.h"
#include "surface/FCDib.h"

class FCVSurface24;

class FCClipboardData {
public:
    explicit FCClipboardData(pf::HWND owner) : clipboard_(owner) {}
    virtual ~FCClipboardData() = default;

    // Puts the text with its zero (a block of its length + 2 bytes), the
    // clipboard emptied first when asked; false when nothing was put.
    bool setText(const char* text, bool emptyFirst);
    // The clipboard's text into the object's buffer (its bytes up to the
    // first zero, or to the block's end); empty when there is none.
    const FCString& getText();

    // Puts the surface as a packed DIB of 24-bit rows: the 40-byte header,
    // then the rows bottom-up, blue, green, red, each padded to a multiple
    // of 4, in a block 72 bytes longer than the rows (the header, and 32
    // zero bytes after the rows). False for a surface without a bitmap, or
    // when nothing was put.
    bool setSurface(const FCVSurface24& surface, bool emptyFirst);
    // Puts the picture as a packed DIB: the 40-byte header, the colour
    // table (with a bit-field picture's masks first) and the rows, each
    // ((width × bits + 31) / 32) × 4 bytes long (a compressed picture's
    // pixels as they are); a picture without pixels gives the header and
    // the table alone. False for a picture without a header, or when
    // nothing was put.
    bool setDib(const FCDib& picture, bool emptyFirst);
    // Empties the text buffer and, when the clipboard holds a packed DIB
    // that can be read whole from its block, makes the object's picture
    // from it; a block too short for its header, colour table or rows, or
    // no block, leaves the picture as it was.
    const FCDib& getDib();
    // Opens, empties and closes the clipboard; false when it cannot be
    // opened.
    bool clear();

private:
    FCClipboard clipboard_;
    FCString text_;
    FCDib picture_;
};
