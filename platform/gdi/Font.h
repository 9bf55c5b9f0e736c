// Fonts and glyphs: logical fonts created from a LOGFONTA and selected into
// any device context, their metrics, text extents and glyph bitmaps, the
// process-private font files and the end-user-defined-character font.
//
// Windows face names map to installed fonts through one alias table:
// "ＭＳ ゴシック" → IPAGothic, "ＭＳ Ｐゴシック" and "メイリオ" → IPAPGothic,
// "ＭＳ 明朝" → IPAMincho, "ＭＳ Ｐ明朝" → IPAPMincho. Other faces are looked
// up through fontconfig with lfCharSet as the language (SHIFTJIS_CHARSET
// Japanese, GB2312_CHARSET Simplified Chinese, ANSI_CHARSET English) and
// lfPitchAndFamily as the spacing; a face that is not installed falls back to
// a font of that language and pitch, so creating a font never fails for want
// of a face. Face names are code-page 932 bytes.
//
// Character codes are those of the active code page: lead byte × 256 +
// trail byte for a double-byte character, else the byte. A context without
// a selected font measures and draws with the default font (see
// defaultFont below). Everything may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace platform {

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
};

// The four name fields hold offsets from the start of the record to the
// zero-terminated names (code page 932) stored after it, as in Windows.
struct OUTLINETEXTMETRICA {
    UINT otmSize;
    TEXTMETRICA otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    std::uintptr_t otmpFamilyName;
    std::uintptr_t otmpFaceName;
    std::uintptr_t otmpStyleName;
    std::uintptr_t otmpFullName;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

struct FIXED {
    WORD fract;
    short value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

// Weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE GB2312_CHARSET = 134;

// Pitch (low bits) and family (high bits) of lfPitchAndFamily.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// Precisions and qualities. NONANTIALIASED_QUALITY draws text unsmoothed on
// 32-bit targets too; the others are all drawn alike.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// Glyph formats.
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_GRAY4_BITMAP = 5;

// Stock fonts: both are the default font.
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Flags of the font-resource calls.
constexpr DWORD FR_PRIVATE = 0x10;
constexpr DWORD FR_NOT_ENUM = 0x20;

// ---- Fonts ----

// A font object for the description; null only for a null pointer. The face
// is resolved when the font is created (see the top of this file). A height
// below 0 is the character height (em size) in pixels, above 0 the cell
// height (ascent + descent), 0 the default of 16 pixels of character
// height. lfWidth other than 0 scales characters horizontally to that
// average width. A weight of 600 or more emboldens a face that has no bold
// form, lfItalic shears one without an italic form; underline and
// strike-out are drawn by TextOutA and DrawTextA. Escapement, orientation
// and the precisions are not used.
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);

// The text metrics of the context's font. Every glyph of the font fits them:
// a glyph bitmap is at most tmMaxCharWidth wide and lies within the
// tmHeight rows of the cell (tmAscent above the base line, tmDescent below
// it); ink beyond them is clipped off. FALSE for a dead context.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// With a null record (or a size of 0): the size the record and its names
// need. Otherwise fills the record when size holds it and returns the bytes
// written; names that do not fit completely are left out (offset 0). 0 for a
// size that does not hold the record itself, or a dead context.
UINT GetOutlineTextMetricsA(HDC dc, UINT size, OUTLINETEXTMETRICA* metrics);

// The width (sum of the characters' cell increments) and height (tmHeight)
// of count bytes of text in the active code page.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);

// As GetTextExtentPoint32A, and: fit (when not null) receives the number of
// bytes of whole characters whose total width is not more than maxExtent;
// extents (when not null, count entries) receive, for every byte, the width
// from the start of the text to the end of the character that byte belongs
// to (both bytes of a double-byte character get the same value). With fit
// null, maxExtent is not used. Counts below 0 fail.
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit,
                           int* extents, SIZE* size);

// The glyph of a character code of the active code page, drawn with the
// context's font. transform must be the identity (eM11 = eM22 = 1,
// eM12 = eM21 = 0); any other, a null transform or metrics pointer, or an
// unknown format give GDI_ERROR.
//   GGO_METRICS: only the metrics; returns 0.
//   GGO_BITMAP: 1 bit per pixel, most significant first; GGO_GRAY4_BITMAP:
//   one byte per pixel with a level 0-16. Rows top first, each padded to 4
//   bytes, gmBlackBoxY rows. A set bit of GGO_BITMAP is a level of 8 or more
//   in GGO_GRAY4_BITMAP. Returns the bytes of the bitmap: 0 for a character
//   without pixels (then the black box is 1 × 1). With a null buffer or a
//   size of 0 nothing is written; a buffer shorter than the bitmap gives
//   GDI_ERROR and nothing is written.
// gmCellIncX is the advance, gmptGlyphOrigin the black box's top-left corner
// relative to the pen on the base line (y upwards).
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                       void* buffer, const MAT2* transform);

// ---- Font files ----

// Makes the fonts of a file (a Windows path in the active code page) known
// to this process only: they are found by their family names from then on.
// Returns the number of fonts added, 0 on failure. Fonts are always private
// to the process, whatever the flags. reserved must be null.
int AddFontResourceExA(const char* fileName, DWORD flags, void* reserved);
// Forgets a file added by AddFontResourceExA; fonts created from it keep
// drawing. FALSE when the file was not added.
BOOL RemoveFontResourceExA(const char* fileName, DWORD flags, void* reserved);

// The end-user-defined-character font: a TrueType file (a Windows path in
// the active code page) whose glyphs for U+E000-U+E757 draw the code-page
// 932 codes F040-F9FC in every font. Null or empty switches it off. False,
// with the previous font kept, for a file that is missing or holds no
// font. The setting is this process's own.
bool setEudcFont(const char* fileName);

// The faces of the installed fonts that cover Japanese, in the active code
// page, each once and in order; never a vertical ("@") face. Faces that the
// code page cannot spell are left out.
std::vector<std::string> japaneseFaceNames();

// The font a context measures and draws with while none is selected:
// "ＭＳ Ｐゴシック" with a character height of 12 pixels, the user interface
// font of Japanese Windows. A stock object: never deleted.
HFONT defaultFont();

}  // namespace platform
