/*
 * Steps through multibyte text one character at a time, so that a trail byte is not taken for a
 * character of its own. The searches and the line reader resolve the code page once before their
 * loop, then compare whole character codes or look for line ends.
 */
#include "foundation/CodePageChar.h"

#include <cstring>

#include "foundation/FCString.h"
#include "platform/text/CodePage.h"

int charCodeCP(const char* p, pf::UINT codePage) {
    if (!p) return 0;
    return static_cast<int>(pf::_mbsnextc(pf::resolveCodePage(codePage), p));
}

const char* charNextCP(const char* p, pf::UINT codePage) {
    if (!p) return nullptr;
    return pf::CharNextExA(pf::resolveCodePage(codePage), p);
}

const char* charPrevCP(const char* p, const char* start, pf::UINT codePage) {
    // A null p gives start, so prevCharCodeCP then reads the first character.
    if (!p || !start) return start;
    return pf::CharPrevExA(pf::resolveCodePage(codePage), start, p);
}

int nextCharCodeCP(const char*& p, const char* /*start*/, pf::UINT codePage) {
    p = charNextCP(p, codePage);
    return charCodeCP(p, codePage);
}

int prevCharCodeCP(const char*& p, const char* start, pf::UINT codePage) {
    p = charPrevCP(p, start, codePage);
    return charCodeCP(p, codePage);
}

const char* findCharCP(const char* text, int code, pf::UINT codePage) {
    if (!text) return nullptr;
    codePage = pf::resolveCodePage(codePage);
    for (const char* p = text;; p = pf::CharNextExA(codePage, p)) {
        // The code is compared before the end is tested, so a search for 0 finds the terminator.
        if (charCodeCP(p, codePage) == code) return p;
        if (!*p) return nullptr;
    }
}

const char* findLastCharCP(const char* text, int code, pf::UINT codePage) {
    if (!text) return nullptr;
    codePage = pf::resolveCodePage(codePage);
    const char* found = nullptr;
    for (const char* p = text;; p = pf::CharNextExA(codePage, p)) {
        // Each match replaces the one before; the terminator itself is compared too, so code 0
        // gives the end of the text.
        if (charCodeCP(p, codePage) == code) found = p;
        if (!*p) return found;
    }
}

bool isCodeInList(int code, const int* codes) {
    if (!codes) return false;
    for (const int* c = codes; *c != kCodeListEnd; ++c) {
        if (*c == code) return true;
    }
    return false;
}

const char* findCodeCP(const char* text, const int* codes, pf::UINT codePage) {
    if (!text) return nullptr;
    codePage = pf::resolveCodePage(codePage);
    // Unlike findCharCP, this stops before comparing the terminator, so a 0 in the list does not
    // match it.
    for (const char* p = text; *p; p = pf::CharNextExA(codePage, p)) {
        if (isCodeInList(charCodeCP(p, codePage), codes)) return p;
    }
    return nullptr;
}

const char* skipCodesCP(const char* text, const int* codes, pf::UINT codePage) {
    if (!text) return nullptr;
    codePage = pf::resolveCodePage(codePage);
    const char* p = text;
    while (*p && isCodeInList(charCodeCP(p, codePage), codes)) p = pf::CharNextExA(codePage, p);
    return p;
}

const char* readLineCP(const char* text, FCString& destination, pf::UINT codePage) {
    if (!text || !*text) return nullptr;
    codePage = pf::resolveCodePage(codePage);
    const char* p = text;
    while (*p && *p != '\r' && *p != '\n') p = pf::CharNextExA(codePage, p);
    // An empty line skips this, so the caller must clear destination itself if it needs to tell
    // such a line apart.
    if (p != text) {
        destination.create(FCString::kDefaultBlockSize, nullptr);
        destination.append(text, static_cast<int>(p - text));
    }
    // Only one line-end byte is passed. For "ab\r\ncd" the first call takes "ab" and returns the
    // position of the LF, the second finds an empty line there, and the third takes "cd".
    return *p ? p + 1 : p;
}

const char* textEnd(const char* text) { return text ? text + std::strlen(text) : nullptr; }

bool hasCharOfSize(const char* text, int size) {
    if (!text) return false;
    // The step to the next character is its size, so the sum of steps covers the text without
    // splitting a pair.
    for (const char* p = text; *p;) {
        const char* next = pf::CharNextExA(pf::GetACP(), p);
        if (next - p == size) return true;
        p = next;
    }
    return false;
}
