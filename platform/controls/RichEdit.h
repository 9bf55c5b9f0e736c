// Read-only rich text ("RICHEDIT50W", also "RichEdit20A"): text in runs of
// colours and styles, set and read in a code page (EM_SETTEXTEX,
// EM_GETTEXTEX), formatted by selection (EM_SETCHARFORMAT with the 60-byte
// CHARFORMATA or the 84-byte CHARFORMAT2A), with links found in the text
// (EM_AUTOURLDETECT) reported to the parent as EN_LINK. The control only
// reports a link; it never opens one.
//
// Character positions count UTF-16 units, and a line break (CR LF in the
// texts given and read) counts one, as in Windows' rich edit controls.
// Without ES_READONLY the user may still select and copy, but not type.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"

namespace platform {

inline constexpr const char* MSFTEDIT_CLASS = "RICHEDIT50W";
inline constexpr const char* RICHEDIT_CLASSA = "RichEdit20A";

constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
constexpr UINT EM_GETTEXTEX = WM_USER + 94;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;
constexpr UINT EM_SETTEXTEX = WM_USER + 97;
constexpr UINT EM_SETLANGOPTIONS = WM_USER + 120;
constexpr UINT EM_GETLANGOPTIONS = WM_USER + 121;

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_WEIGHT = 0x00400000;
constexpr DWORD CFM_BACKCOLOR = 0x04000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;

constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_LINK = 0x00000020;
constexpr DWORD CFE_AUTOBACKCOLOR = 0x04000000;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_WORD = 0x0002;
constexpr WPARAM SCF_ALL = 0x0004;

// The 60-byte record.
struct CHARFORMATA {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
};

// The 84-byte record.
struct CHARFORMAT2A {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
    WORD wWeight;
    short sSpacing;
    COLORREF crBackColor;
    DWORD lcid;
    DWORD dwReserved;
    short sStyle;
    WORD wKerning;
    BYTE bUnderlineType;
    BYTE bAnimation;
    BYTE bRevAuthor;
    BYTE bReserved1;
};

static_assert(sizeof(CHARFORMATA) == 60 && sizeof(CHARFORMAT2A) == 84);

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

// EM_SETTEXTEX: the text (lParam) in the code page (1200: UTF-16), in
// place of everything or of the selection.
constexpr DWORD ST_DEFAULT = 0x0;
constexpr DWORD ST_KEEPUNDO = 0x1;
constexpr DWORD ST_SELECTION = 0x2;
struct SETTEXTEX {
    DWORD flags;
    UINT codepage;
};

// EM_GETTEXTEX: at most cb bytes, the terminator included.
constexpr DWORD GT_DEFAULT = 0x0;
constexpr DWORD GT_USECRLF = 0x1;
constexpr DWORD GT_SELECTION = 0x2;
struct GETTEXTEX {
    DWORD cb;
    DWORD flags;
    UINT codepage;
    const char* lpDefaultChar;
    BOOL* lpUsedDefChar;
};

constexpr UINT CP_UTF16 = 1200;

constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_LINK = 0x04000000;

constexpr UINT EN_LINK = 0x070B;
struct ENLINK {
    NMHDR nmhdr;
    UINT msg;  // the mouse message over the link
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

constexpr DWORD IMF_DUALFONT = 0x80;

}  // namespace platform
