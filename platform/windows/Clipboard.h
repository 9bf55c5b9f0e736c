// The clipboard. Text (CF_TEXT, multibyte in the active code page) is the
// desktop's clipboard text through the platform thread, converted to and
// from UTF-8; every other format (CF_DIB, registered formats) is kept in
// the process. Without the platform thread everything is kept in the process.
// One thread at a time holds the clipboard open.
#pragma once

#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Window.h"

namespace platform {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_DIB = 8;

// Opens the clipboard for the calling thread; FALSE while another thread
// has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops every format (the desktop's text as well); the clipboard must be
// open (ERROR_CLIPBOARD_NOT_OPEN).
BOOL EmptyClipboard();
// Puts a block in a format; the clipboard owns the block afterwards (the
// handle is returned, null on failure). The clipboard must be open.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The block of a format (owned by the clipboard, valid until the clipboard
// changes); null when the format is not there or the clipboard is not open.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The number of a named format (0xC000 and up; names compared without
// case, the same name the same number); 0 for a null or empty name.
UINT RegisterClipboardFormatA(const char* name);

}  // namespace platform
