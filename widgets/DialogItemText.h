// Decorated dialog text: the texts of the engine's dialogs may carry small
// tags between brackets (by default 【 and 】 in the message-dialog code
// page) that colour and style what follows in a rich-edit item, such as
// 【0xC00000】 (dark red, 0xRRGGBB) and 【-1】 (back to the automatic colour).
// Tag words, separated by ",", " " or a tab, count by their first
// character: "-" the automatic colour, "0" a colour number ("0x"
// hexadecimal, "0b" binary, else decimal), "B" bold, "I" italic, "U"
// underline. The colour holds until a tag changes it, the effects for the
// one run after their tag. Each bracket is a set of characters, not a
// string.
//
// Links that the rich-edit items find in these texts open through
// openLinkChecked: web addresses (http, https) and the program's own help
// files ("http://help/..." names a file below "help\" of the program's
// folder), never a program.
#pragma once

#include "foundation/FCString.h"
#include "platform/controls/RichEdit.h"
#include "platform/kernel/Types.h"

// The code page of the message dialogs' texts: 0 (the active code page)
// until the game program sets that of its language (932, 1252, 936).
int getMessageDialogCodePage();
void setMessageDialogCodePage(int codePage);

// The default tag bracket of the message-dialog code page: which 0 the
// open bracket, 1 the close one. Code pages 0, 932 and 1252: bytes 0x81
// 0x79 / 0x81 0x7A; 936: 0xA1 0xBE / 0xA1 0xBF; any other: empty (no tags).
void defaultBracket(int which, FCString& out);

// The text of a dialog item. An empty text clears the item. Decorated, the
// tagged text is written in formatted runs (writeDecoratedText) with the
// brackets (null or empty: the defaults); plain, it is set in the
// message-dialog code page.
void setDialogItemText(pf::HWND dialog, int item, const char* text, bool decorate, const char* openBracket = nullptr,
                       const char* closeBracket = nullptr);

// Writes the tagged text into a rich-edit window, the first run in place of
// everything, the others after it. A tag without a close bracket takes the
// rest of the text.
void writeDecoratedText(pf::HWND window, const char* text, const char* openBracket, const char* closeBracket);

// Writes one run (length bytes; -1: to its end) in one format: colour -1
// the automatic colour, else a Win32 colour 0x00BBGGRR; effects bits 1
// bold, 2 italic, 4 underline, 8 strike-out. Mode 0x80 (or effects with the
// sign bit) replaces the whole content; otherwise the low two bits insert
// it at the start (1), at the selection (2) or at the end (0, 3), and 0x100
// puts the selection's previous format back afterwards.
void writeFormattedRun(pf::HWND window, const char* text, int length, long colour, int effects, int mode);

constexpr int kRunReplace = 0x80;
constexpr int kRunAtStart = 1;
constexpr int kRunAtSelection = 2;
constexpr int kRunAtEnd = 0;
constexpr int kRunKeepFormat = 0x100;

// Applies a character format to a rich-edit item (size in points, colour a
// Win32 colour value). A face name of 32 bytes or more is not used (its
// mask bit is dropped). Whether the item took it.
bool setDialogItemCharFormat(pf::HWND dialog, int item, pf::WPARAM selectionFlags, pf::DWORD mask, pf::DWORD effects,
                             int size, pf::COLORREF colour, int charset, int pitchAndFamily, const char* face);

// Switches the item's link detection on or off and lets it report links
// (ENM_LINK). Nothing without a dialog.
void enableDialogItemLinks(pf::HWND dialog, int item, bool on);

// For a link clicked (EN_LINK with WM_LBUTTONDOWN) in the item: selects
// it, reads it whole by its range and opens it with openLinkChecked. True
// when it was opened; false for any other notification.
bool openRichEditLink(pf::HWND dialog, int item, const pf::ENLINK* notification);
// The same when the notice came from that item and is an EN_LINK.
bool openRichEditLinkOf(pf::HWND dialog, int item, int notifiedItem, const pf::NMHDR* notification);

// Opens a dialog's link: an http or https address, or "http://help/" and a
// path whose every part stays below "help\" of the program's folder (that
// file is opened). Nothing else is opened, nor a link whose part after its
// last "." is "exe", "scr", "com", "bat" or "cmd" in any case. True when
// the desktop took it.
bool openLinkChecked(const char* link);
