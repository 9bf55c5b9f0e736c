// Character operations in an explicitly given code page: codes, stepping,
// searches over lists of codes and line reading. Code page 0 stands for the
// code page global (FCString::getCodePage). Character code lists are arrays
// of codes ended by -1.
//
// Every operation steps with the code page it is given, 936 included; a step
// back scans forward from the start of the text, because in 936 a trail byte
// can also be a lead byte and the byte before a pointer does not tell where
// the character before it begins.
#pragma once

#include "platform/kernel/Types.h"

class FCString;

// The list terminator of character code lists.
constexpr int kCodeListEnd = -1;

// The code at p: 0 at a terminator (or for a null pointer), lead * 256 +
// trail for a double-byte character, else the byte.
int charCodeCP(const char* p, pf::UINT codePage = 0);
// The next character: two bytes on from a lead byte not followed by the
// terminator, else one; p itself at a terminator.
const char* charNextCP(const char* p, pf::UINT codePage = 0);
// The character before p in the text that begins at start; start when p is
// at or before it.
const char* charPrevCP(const char* p, const char* start, pf::UINT codePage = 0);
// Step p forward or back and return the code at its new place.
int nextCharCodeCP(const char*& p, const char* start, pf::UINT codePage = 0);
int prevCharCodeCP(const char*& p, const char* start, pf::UINT codePage = 0);

// The first and the last position of a character code (code 0: the
// terminator); null when it does not occur.
const char* findCharCP(const char* text, int code, pf::UINT codePage = 0);
const char* findLastCharCP(const char* text, int code, pf::UINT codePage = 0);
// The first position whose code is in the list, or null.
const char* findCodeCP(const char* text, const int* codes, pf::UINT codePage = 0);
// The first position whose code is not in the list; the terminator when all
// are.
const char* skipCodesCP(const char* text, const int* codes, pf::UINT codePage = 0);
bool isCodeInList(int code, const int* codes);

// Takes the text up to the first CR or LF into destination (an empty line
// leaves destination as it was) and returns the position after that one CR
// or LF, the terminator when none follows, or null for an empty text.
const char* readLineCP(const char* text, FCString& destination, pf::UINT codePage = 0);
// The position of the terminator.
const char* textEnd(const char* text);
// Whether some character of the text is size bytes long (active code page).
bool hasCharOfSize(const char* text, int size);
