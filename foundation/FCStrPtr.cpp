/*
 * Moves a cursor through narrow text that normally belongs to the caller, and converts that text
 * to or from UTF-16. The flags record which of the two buffers must be freed, and both setText and
 * setWide go through release before they set new pointers. Stepping, measuring and token reading
 * share current_, so each token call continues where the last step or token ended. token and
 * splitPtr pass the scanning helpers small callbacks that step in one chosen code page.
 */
#include "foundation/FCStrPtr.h"

#include <cstdint>
#include <cstring>

#include "foundation/CodePageChar.h"
#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "foundation/HeapText.h"
#include "foundation/TokenScan.h"

namespace {

constexpr char kTokenCaption[] = "FCStrPtr::token";

// Positions are compared as integers because current_ and start_ need not point into the same
// buffer.
std::uintptr_t address(const char* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

FCStrPtr::~FCStrPtr() { release(); }

// Frees only what the flags mark as owned, since wide_ and start_ may also be borrowed. Clearing
// the bits and pointers makes a second call harmless.
void FCStrPtr::release() {
    if (flags_ & kOwnsWide) FCHeap::free(wide_);
    if (flags_ & kOwnsNarrow) FCHeap::free(const_cast<char*>(start_));
    wide_ = nullptr;
    start_ = current_ = nullptr;
    flags_ &= ~(kOwnsWide | kOwnsNarrow);
}

void FCStrPtr::setText(const char* text) {
    // This must come first because release sets start_ and current_ to null. The new text must not
    // be the owned narrow copy, which is freed here.
    release();
    start_ = current_ = text;
}

// --- Stepping ----------------------------------------------------------------

int FCStrPtr::current() const {
    if (!current_ || !start_ || address(current_) < address(start_)) return 0;
    return charCodeCP(current_, codePage_);
}

int FCStrPtr::next() {
    if (!current_) return 0;
    current_ = charNextCP(current_, codePage_);
    return current();
}

int FCStrPtr::prev() {
    if (!current_ || !start_ || address(current_) <= address(start_)) return 0;
    // The start is passed along because a character boundary in double-byte text can only be found
    // from a known earlier one.
    current_ = charPrevCP(current_, start_, codePage_);
    return current();
}

// --- Lengths -----------------------------------------------------------------

int FCStrPtr::byteLength(int which) const {
    if (!start_ || !current_) return 0;
    const char* from = which == kFromCurrent ? current_ : start_;
    const char* to = which == kStartToCurrent ? current_ : from + std::strlen(from);
    // With "abcdef" and current_ at the d, kFromStart gives 6 and the other two give 3. A current_
    // before start_ gives 0.
    return address(to) > address(from) ? static_cast<int>(to - from) : 0;
}

// Counted in the record's code page, the one its steps use.
int FCStrPtr::charLength(int which) const {
    if (!start_ || !current_) return 0;
    const char* from = which == kFromCurrent ? current_ : start_;
    // A null end means counting up to the terminator. The terminator also stops a count towards
    // current_, and a double-byte character counts as one.
    const char* to = which == kStartToCurrent ? current_ : nullptr;
    int count = 0;
    for (const char* p = from; *p && (!to || address(p) < address(to));
         p = charNextCP(p, codePage_)) {
        ++count;
    }
    return count;
}

// --- Wide text ---------------------------------------------------------------

const char16_t* FCStrPtr::makeWide(int which) {
    // A wide text remembered by setWide is not owned, so it is only forgotten here. The narrow
    // text and its ownership bit stay as they are.
    if (flags_ & kOwnsWide) FCHeap::free(wide_);
    wide_ = nullptr;
    flags_ &= ~kOwnsWide;
    const char* from = which == kFromCurrent ? current_ : start_;
    if (!from) return nullptr;
    wide_ = newWideText(from, pf::CP_ACP);
    if (wide_) flags_ |= kOwnsWide;
    return wide_;
}

void FCStrPtr::setWide(const char16_t* wide) {
    release();
    if (!wide) return;
    char* narrow = newNarrowText(wide, pf::CP_ACP);
    if (!narrow) return;
    start_ = current_ = narrow;
    flags_ |= kOwnsNarrow;
    // The cast only lets the pointer fit the field. Without kOwnsWide the buffer is not freed
    // here, so the caller must keep it alive while getWide is used.
    wide_ = const_cast<char16_t*>(wide);
}

// --- Tokens ------------------------------------------------------------------

int FCStrPtr::token(FCString& destination, const int* delimiters, bool keepEmpty, int* delimiter,
                    pf::UINT codePage) {
    if (!current_) return FCString::kNoToken;
    // Resolved once, before the callbacks capture it, so that delimiter tests and steps agree on
    // where characters begin.
    codePage = stepCodePage(codePage);
    auto isDelimiter = [&](const char* p) {
        return isCodeInList(charCodeCP(p, codePage), delimiters);
    };
    auto next = [&](const char* p) { return charNextCP(p, codePage); };
    TokenSpan span = scanToken(current_, keepEmpty, isDelimiter, next);
    // The cursor takes the scanner's position even when no token was found; destination and
    // delimiter then keep their old values.
    current_ = span.next;
    if (span.result == FCString::kNoToken) return span.result;
    if (delimiter) *delimiter = charCodeCP(span.end, codePage);
    destination.assignBytes(FCString::kDefaultBlockSize, span.start,
                            static_cast<int>(span.end - span.start), kTokenCaption);
    return span.result;
}

int FCStrPtr::splitPtr(FCString* fields, int count, const int* delimiters, int flags,
                       const int* skip, int* state, int* delimiter, pf::UINT codePage) {
    codePage = stepCodePage(codePage);
    const char* saved = current_;
    int result = FCString::kNoToken;
    int filled = 0;
    if (current_) {
        // The helper drives three callbacks that all move current_: one passes over skip codes,
        // one reads a token into a field, and one puts the remaining text into a field.
        filled = splitFields(
            fields, count, flags, result,
            [&] {
                if (skip) current_ = skipCodesCP(current_, skip, codePage);
            },
            [&](FCString& slot) {
                return token(slot, delimiters, (flags & FCString::kSplitKeepEmpty) != 0, delimiter,
                             codePage);
            },
            [&](FCString& slot) {
                const char* rest = current_;
                // Moving to the terminator first gives the length of the rest and leaves nothing
                // for a later call to read.
                current_ = textEnd(rest);
                slot.assignBytes(FCString::kDefaultBlockSize, rest,
                                 static_cast<int>(current_ - rest), kTokenCaption);
            },
            kTokenCaption);
    }
    // Going to the start wins when both cursor flags are set. With neither, the cursor stays where
    // the splitting ended.
    if (flags & FCString::kSplitCursorToStart) {
        current_ = start_;
    } else if (flags & FCString::kSplitCursorBack) {
        current_ = saved;
    }
    if (state) *state = result;
    return filled;
}
