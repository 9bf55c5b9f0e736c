// Text output into device contexts: TextOutA, DrawTextA and the text
// attributes of a context (background mode and colour, text colour and
// alignment; SetBkMode and SetTextColor are declared with the other
// attributes in platform/gdi/Gdi.h).
//
// Text is in the active code page and drawn with the context's font
// (platform/gdi/Font.h). On an 8-bit target every pixel a glyph covers at half
// strength or more takes the colour-table index nearest to the text colour,
// with no smoothing; on a 32-bit target glyph edges are blended into the
// picture (except with NONANTIALIASED_QUALITY, drawn as on 8 bits). With
// OPAQUE background mode the text's cell (its extent × tmHeight) is first
// filled with the background colour. Underline and strike-out of the font
// are drawn as lines across the text. Nothing outside the context's
// picture and clip rectangle is touched.
#pragma once

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

namespace platform {

// Text alignment: how the reference point of TextOutA relates to the text.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// DrawTextA formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;

// The previous colour; CLR_INVALID for a dead context.
COLORREF SetBkColor(HDC dc, COLORREF color);
// TA_LEFT, TA_RIGHT or TA_CENTER combined with TA_TOP, TA_BOTTOM or
// TA_BASELINE. Returns the previous alignment; GDI_ERROR for a dead context
// or other bits.
UINT SetTextAlign(HDC dc, UINT align);

// Draws count bytes of text with the reference point at (x, y) under the
// context's text alignment. FALSE for a dead context or a negative count.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);

// Draws text (count bytes, or up to its terminator when count is -1) into
// the rectangle, line by line with tmHeight between lines:
// - lines end at CR LF, LF or CR, except with DT_SINGLELINE, which draws one
//   line (and leaves those characters out); DT_VCENTER and DT_BOTTOM place
//   a single line in the rectangle's height;
// - DT_WORDBREAK breaks a line that is wider than the rectangle after its
//   last space that still fits, or between two characters when one of them
//   is double-byte; a line without such a place breaks before the first
//   character that does not fit (every line keeps at least one character);
// - DT_LEFT, DT_CENTER, DT_RIGHT align each line in the rectangle's width;
// - without DT_NOPREFIX, "&" underlines the character after it and "&&"
//   draws one "&";
// - output is clipped to the rectangle unless DT_NOCLIP;
// - DT_CALCRECT draws nothing and keeps the rectangle's left and top; its
//   right moves to the end of the widest line (with DT_WORDBREAK, of the
//   widest line after breaking, so the rectangle can narrow) and its bottom
//   to the end of the last line.
// Returns the height of the text (with DT_VCENTER or DT_BOTTOM, the bottom
// of the text measured from the rectangle's top; with DT_CALCRECT always
// the height of the rectangle computed, at least one line's); 0 on
// failure.
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);

// The caption text of a window frame: the text (active code page) drawn in
// the default font (platform/gdi/Font.h), transparent, in the colour given,
// vertically centred in the rectangle from its left edge plus a margin of
// 4 pixels, on one line, clipped to the rectangle. The context's text
// attributes are left as they were.
BOOL drawCaptionText(HDC dc, const RECT& rect, const char* text, COLORREF color);

}  // namespace platform
