// Multibyte text in the Windows code pages the engine runs in: the
// process-wide active code page, lead and trail bytes, character stepping and
// codes, conversions to and from UTF-16 and UTF-8, case and width mapping and
// the plain text comparison.
//
// Every function taking a code page takes 0 (CP_ACP) as the active one. All
// functions are pure and may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/Types.h"

namespace platform {

// The active code page: 932 at start.
UINT GetACP();

// Makes 932, 936 or 1252 the active code page and returns true; any other
// value is refused (false) and the active code page stays.
bool setActiveCodePage(UINT codePage);

// 0 becomes the active code page; any other value is returned unchanged.
UINT resolveCodePage(UINT codePage);

// Whether the conversions accept the code page: 932, 936, 1252, 65001
// (UTF-8) or 0.
bool isSupportedCodePage(UINT codePage);

// Lead bytes: 932 0x81-0x9F and 0xE0-0xFC; 936 0x81-0xFE. Trail bytes: 932
// 0x40-0x7E and 0x80-0xFC; 936 0x40-0x7E and 0x80-0xFE. Other code pages
// (1252, UTF-8) have neither.
bool IsDBCSLeadByteEx(UINT codePage, BYTE byte);
// The lowest lead byte of any of them: every byte below it is a character
// of its own whatever the code page.
inline constexpr BYTE kFirstLeadByte = 0x81;
bool isTrailByte(UINT codePage, BYTE byte);

// The next character after p: two bytes on from a lead byte that is not
// followed by the terminator, else one; p itself on the terminator.
const char* CharNextExA(UINT codePage, const char* p);
inline char* CharNextExA(UINT codePage, char* p) {
    return const_cast<char*>(CharNextExA(codePage, static_cast<const char*>(p)));
}

// The start of the character before p in the text beginning at start, found
// by stepping from start; start itself when p is at or before start.
const char* CharPrevExA(UINT codePage, const char* start, const char* p);
inline char* CharPrevExA(UINT codePage, char* start, char* p) {
    return const_cast<char*>(
        CharPrevExA(codePage, static_cast<const char*>(start), static_cast<const char*>(p)));
}

// The code of the character at p: 0 on the terminator, lead * 256 + trail
// for a double-byte character, else the byte (also a lead byte directly
// before the terminator).
UINT _mbsnextc(UINT codePage, const char* p);

// Conversions. Undecodable input and characters the target cannot hold never
// make a conversion fail: decoding puts U+FFFD in place of each undecodable
// unit (a lead byte with its trail byte, or a single byte), encoding puts the
// code page's default character '?' (U+FFFD for UTF-8) in place of each
// character it cannot hold. The result is empty (nullopt) only for a code
// page that isSupportedCodePage refuses.
std::optional<std::u16string> toUtf16(UINT codePage, std::string_view text);
std::optional<std::string> fromUtf16(UINT codePage, std::u16string_view text);
std::optional<std::string> toUtf8(UINT codePage, std::string_view text);
std::optional<std::string> fromUtf8(UINT codePage, std::string_view utf8);
// fromUtf8, but nullopt also when the code page cannot hold the text exactly
// (the result would not convert back to the same UTF-8).
std::optional<std::string> fromUtf8Exactly(UINT codePage, std::string_view utf8);

// The C runtime's multibyte case mapping of a zero-terminated text in place
// (_mbslwr, _mbsupr): single-byte letters only; double-byte characters, trail
// bytes included, are left untouched.
void _mbslwr(UINT codePage, char* text);
void _mbsupr(UINT codePage, char* text);

// Mapping flags of LCMapStringA (LCMapStringA).
constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
constexpr DWORD LCMAP_UPPERCASE = 0x00000200;
constexpr DWORD LCMAP_HIRAGANA = 0x00100000;
constexpr DWORD LCMAP_KATAKANA = 0x00200000;
constexpr DWORD LCMAP_HALFWIDTH = 0x00400000;
constexpr DWORD LCMAP_FULLWIDTH = 0x00800000;

// LCMapStringA for the flags above, combinable except for the opposing pairs
// (lower/upper, hiragana/katakana, half/full width). Returns the mapped text,
// or nullopt (as Windows returns 0) for no flag, an unknown flag, opposing
// flags, an unsupported code page or text that does not decode.
std::optional<std::string> LCMapStringA(UINT codePage, DWORD flags, std::string_view text);

// lstrcmpA: 0 when the texts are byte for byte equal, otherwise -1 or 1 by
// the first differing byte taken unsigned (a shorter text before its
// extensions). A null text compares as the empty text.
int lstrcmpA(const char* a, const char* b);

}  // namespace platform
