// The token and split walks shared by FCString (delimiter sets as texts, the
// active code page) and FCStrPtr (delimiters as code lists, a chosen code
// page). The callers supply how a character is tested and stepped.
#pragma once

#include "foundation/FCString.h"

// Where a token lies and where the cursor goes after it.
struct TokenSpan {
    const char* start;  // first byte of the token
    const char* end;    // one past its last byte: the delimiter or the terminator
    const char* next;   // the cursor afterwards
    int result;         // FCString::kNoToken, kToken or kTokenBeforeEmptyEnd
};

// Without keepEmpty, delimiters at the cursor are skipped first; nothing
// left gives kNoToken with next on the terminator. The token runs to the
// next delimiter; the cursor steps over that one delimiter, and with
// keepEmpty a delimiter that was the last character gives
// kTokenBeforeEmptyEnd.
template <typename IsDelimiter, typename Next>
TokenSpan scanToken(const char* cursor, bool keepEmpty, IsDelimiter isDelimiter, Next next) {
    const char* p = cursor;
    if (!keepEmpty) {
        while (*p && isDelimiter(p)) p = next(p);
    }
    if (!*p) return {p, p, p, FCString::kNoToken};
    const char* start = p;
    while (*p && !isDelimiter(p)) p = next(p);
    const char* end = p;
    int result = FCString::kToken;
    if (*p) {
        p = next(p);
        if (keepEmpty && !*p) result = FCString::kTokenBeforeEmptyEnd;
    }
    return {start, end, p, result};
}

// The loop of split over count slots. skip() runs before each slot;
// readToken(slot) reads one token and returns its result; takeRest(slot)
// gives the last slot the rest of the text when flags ask for it. A
// kTokenBeforeEmptyEnd with a slot still free empties that slot, counts it
// and ends with result kToken. state receives the last result; returns the
// number of slots filled.
template <typename Skip, typename ReadToken, typename TakeRest>
int splitFields(FCString* fields, int count, int flags, int& state, Skip skip, ReadToken readToken,
                TakeRest takeRest, const char* caption) {
    int filled = 0;
    int result = FCString::kNoToken;
    for (int i = 0; fields && i < count; ++i) {
        skip();
        if ((flags & FCString::kSplitRestInLast) && i == count - 1) {
            takeRest(fields[i]);
            ++filled;
            result = FCString::kToken;
            break;
        }
        result = readToken(fields[i]);
        if (result == FCString::kNoToken) break;
        ++filled;
        if (result == FCString::kTokenBeforeEmptyEnd && i + 1 < count) {
            fields[i + 1].assignBytes(FCString::kDefaultBlockSize, nullptr, 0, caption);
            ++filled;
            result = FCString::kToken;
            break;
        }
    }
    state = result;
    return filled;
}
