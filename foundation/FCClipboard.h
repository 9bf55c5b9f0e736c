// FCClipboard: the clipboard as one holder uses it. It opens the clipboard
// for its owner window, empties it only while it holds it open, and closes
// it only when it opened it itself; the destructor closes what it still
// holds. The clipboard's data classes write and read their blocks through
// it: putBlock and readBlock.
#pragma once

#include <cstddef>
#include <functional>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

class FCClipboard {
public:
    explicit FCClipboard(pf::HWND owner) : owner_(owner) {}
    virtual ~FCClipboard();

    FCClipboard(const FCClipboard&) = delete;
    FCClipboard& operator=(const FCClipboard&) = delete;

    // Opens the clipboard for the owner unless this object holds it open
    // already; true when it is held open now.
    bool open();
    // The same, the owner replaced first when the clipboard is not held.
    bool open(pf::HWND owner);
    // Drops every format; only while this object holds the clipboard open.
    bool empty();
    // Closes the clipboard when this object opened it.
    bool close();
    bool isOpen() const { return opened_; }
    pf::HWND getOwner() const { return owner_; }

    // Writes fill's bytes as a block of blockSize bytes (zeroed before
    // fill runs) in the format: the block is allocated first, then the
    // clipboard opened, emptied when asked, the block filled and handed
    // over, and the clipboard closed. False, the clipboard untouched, when
    // no block can be had or the clipboard cannot be opened; a block the
    // clipboard did not take is freed.
    bool putBlock(pf::UINT format, std::size_t blockSize, bool emptyFirst,
                  const std::function<void(pf::BYTE* block)>& fill);
    // Hands the format's block and its size to take, the clipboard held
    // open meanwhile. False, take not called, when the format is not there
    // (the clipboard is then not opened) or the clipboard cannot be opened.
    bool readBlock(pf::UINT format, const std::function<void(const pf::BYTE* block, std::size_t size)>& take);
    // The format's text into out, emptied first: the block's bytes up to
    // its first zero, or all of them when none comes. False when the
    // format could not be read.
    bool readText(pf::UINT format, FCString& out);

private:
    pf::HWND owner_ = nullptr;
    bool opened_ = false;
};
