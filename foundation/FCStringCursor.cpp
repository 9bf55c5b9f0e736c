// FCString cursor: movement, the character at the cursor, and every search
// that starts at the cursor and leaves it on what it found.
#include <cstdint>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"

namespace {

// Moves the string's cursor through its text and runs the searches that begin there. The walking
// loops step with CharNextExA or CharPrevExA, so a double-byte character is treated as one unit
// and its trail byte is not mistaken for a character of its own. Word reading is built on the set
// searches, and find, findNext and findLast build on word reading or on a plain byte comparison.
// The calls share cursor_, so each one continues where the last stopped; a forward search that
// fails parks it on the terminator, and repeating it from there finds nothing.
constexpr char kSeekCaption[] = "FCString - seek";
constexpr char kWordCaption[] = "FCString - getWord";
constexpr char kFolderCaption[] = "FCString - getParentFolder";

// The cast matters where char is signed: a byte such as 0x82 would otherwise reach the call as a
// negative number.
bool isLead(const char* p) { return pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(*p)); }

pf::UINT codeAt(const char* p) { return pf::_mbsnextc(0, p); }

}  // namespace

// --- Moving ----------------------------------------------------------------

const char* FCString::seek(int offset, int origin) {
    std::int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = cursor_ - getText(); break;
    case 2: base = getLength(); break;
    default: throw OutOfBoundException(kSeekCaption);
    }
    // Summed in 64 bits so that a large offset cannot wrap around and pass the range check. The
    // terminator is a legal target, hence > and not >= in that check.
    std::int64_t position = base + offset;
    if (position < 0 || position > getLength()) throw OutOfBoundException(kSeekCaption);
    cursor_ = getText() + position;
    return cursor_;
}

int FCString::seekChar(int n, int origin) {
    const char* p;
    switch (origin) {
    case 0:
        if (n < 0) return 0;
        p = getText();
        break;
    case 1: p = cursor_; break;
    case 2:
        if (n > 0) return 0;
        p = end();
        break;
    default: return 0;
    }
    // The sign of n picks the loop, and n = 0 runs neither. In "abc" with origin 2, n = -1 gives
    // the code of 'c', while n = -3 leaves the cursor on 'a' but returns 0, because reaching the
    // first character ends the walk.
    for (int i = 0; i < n; ++i) {
        p = pf::CharNextExA(0, p);
        if (!*p) {
            cursor_ = p;
            return 0;
        }
    }
    for (int i = 0; i > n; --i) {
        p = pf::CharPrevExA(0, getText(), p);
        if (p == getText()) {
            cursor_ = p;
            return 0;
        }
    }
    cursor_ = p;
    return charCodeAt(p);
}

bool FCString::next() {
    cursor_ = pf::CharNextExA(0, cursor_);
    return *cursor_ != '\0';
}

int FCString::nextChar() {
    cursor_ = pf::CharNextExA(0, cursor_);
    return charCodeAt(cursor_);
}

bool FCString::prev() {
    cursor_ = pf::CharPrevExA(0, getText(), cursor_);
    return cursor_ != getText();
}

int FCString::readByte() {
    auto byte = static_cast<pf::BYTE>(*cursor_);
    // Advances by a byte, not a character, so the cursor may come to rest on a trail byte;
    // currentChar copes with that through characterStart.
    if (byte) ++cursor_;
    return byte;
}

const char* FCString::characterStart(const char* p) const {
    // A byte that is not a lead byte always ends a character, so only the
    // run of lead-capable bytes before p needs pairing up: p is a trail byte
    // when that run is odd.
    const char* q = p;
    while (q > getText() && isLead(q - 1)) --q;
    // With the bytes 82 9F 82 A0 in code page 932, p at index 3 has three lead-capable bytes
    // before it, an odd run, so the character starts at index 2. For p at index 2 the run is two,
    // and p is itself a start.
    return (p - q) % 2 ? p - 1 : p;
}

// The character is found by its alignment in the text, not by guessing from
// the neighbouring bytes, so a double-byte character whose trail byte could
// also be a lead byte ("ぁあ") or one at the very start reads right.
int FCString::currentChar() const {
    if (!*cursor_) return 0;
    const char* start = characterStart(cursor_);
    if (isLead(start) && start[1] != '\0') {
        return static_cast<pf::BYTE>(start[0]) * 256 + static_cast<pf::BYTE>(start[1]);
    }
    // Bytes from 0x80 up come out negative here, whereas charCodeAt gives them as positive codes,
    // so the two results must not be compared directly.
    return static_cast<signed char>(*cursor_);
}

int FCString::charCodeAt(const char* p) { return static_cast<int>(codeAt(p)); }

int FCString::setPosition(const char* p) {
    if (!p || !isInside(p)) return -1;
    cursor_ = p;
    // Tested before the terminator, so an empty text, where both positions coincide, yields 0 and
    // not 2.
    if (p == getText()) return 0;
    return p == end() ? 2 : 1;
}

// --- Character searches ----------------------------------------------------

bool FCString::setContains(const char* set, pf::UINT code) {
    if (!set) return false;
    for (const char* s = set; *s; s = pf::CharNextExA(0, s)) {
        if (codeAt(s) == code) return true;
    }
    return false;
}

const char* FCString::startOf(SearchStart from) const {
    switch (from) {
    case kFromStart: return getText();
    case kAfterCursor: return pf::CharNextExA(0, cursor_);
    default: return cursor_;
    }
}

const char* FCString::findChar(pf::UINT code, SearchStart from) {
    for (const char* p = startOf(from); *p; p = pf::CharNextExA(0, p)) {
        if (codeAt(p) == code) return cursor_ = p;
    }
    cursor_ = end();
    return nullptr;
}

const char* FCString::findLastChar(pf::UINT code, SearchStart from) {
    const char* found = nullptr;
    // Scans forward to the end and remembers the latest hit, which keeps the steps aligned to
    // characters.
    for (const char* p = startOf(from); *p; p = pf::CharNextExA(0, p)) {
        if (codeAt(p) == code) found = p;
    }
    cursor_ = found ? found : end();
    return found;
}

const char* FCString::findOneOf(const char* set, SearchStart from) {
    for (const char* p = startOf(from); *p; p = pf::CharNextExA(0, p)) {
        if (setContains(set, codeAt(p))) return cursor_ = p;
    }
    cursor_ = end();
    return nullptr;
}

const char* FCString::findLastOneOf(const char* set) {
    const char* found = nullptr;
    for (const char* p = cursor_; *p; p = pf::CharNextExA(0, p)) {
        if (setContains(set, codeAt(p))) found = p;
    }
    cursor_ = found ? found : end();
    return found;
}

// The character at limit is still tested before the walk ends. allInSet is needed because the
// returned pointer alone is ambiguous: the start of the text can mean a stop on the first
// character or a walk that met only set characters.
const char* FCString::walkBack(const char* set, const char* limit, bool& allInSet) {
    if (!limit || !isInside(limit)) limit = getText();
    const char* p = cursor_;
    for (;;) {
        if (*p && !setContains(set, codeAt(p))) {
            allInSet = false;
            return cursor_ = p;
        }
        // Uses <= because limit may point at a trail byte, which the walk steps over without ever
        // equalling it.
        if (reinterpret_cast<std::uintptr_t>(p) <= reinterpret_cast<std::uintptr_t>(limit)) break;
        p = pf::CharPrevExA(0, getText(), p);
    }
    allInSet = true;
    return cursor_ = getText();
}

const char* FCString::skipChars(const char* set, bool backward, const char* limit) {
    if (backward) {
        bool allInSet;
        const char* stop = walkBack(set, limit, allInSet);
        return allInSet ? nullptr : stop;
    }
    const char* p = cursor_;
    while (*p && setContains(set, codeAt(p))) p = pf::CharNextExA(0, p);
    cursor_ = p;
    return *p ? p : nullptr;
}

const char* FCString::skipCharsBack(const char* set, const char* limit) {
    bool allInSet;
    const char* stop = walkBack(set, limit, allInSet);
    // The walk stops on the last character outside the set, so the run begins one character later.
    // For "a  " with the cursor on the terminator and a set of one space, it stops at index 0 and
    // index 1 is returned.
    return allInSet ? getText() : pf::CharNextExA(0, stop);
}

// --- Text searches ---------------------------------------------------------

const char* FCString::search(const char* from, const char* needle, int needleLength) const {
    for (const char* p = from; *p; p = pf::CharNextExA(0, p)) {
        // Keeps memcmp from reading past the text; the remainder only shrinks, so no later
        // position could fit either.
        if (end() - p < needleLength) break;
        if (std::memcmp(p, needle, static_cast<std::size_t>(needleLength)) == 0) return p;
    }
    return nullptr;
}

const char* FCString::find(const char* text, const char* delimiters) {
    if (!text || !*text) {
        cursor_ = end();
        return nullptr;
    }
    if (!delimiters || !*delimiters) {
        const char* found = search(cursor_, text, static_cast<int>(std::strlen(text)));
        cursor_ = found ? found : end();
        return found;
    }
    FCString word(kWordBlockSize);
    // getWord leaves the cursor behind the word, so a match sets it back to the word's start. When
    // the words run out, the cursor is already on the terminator.
    while (const char* start = getWord(word, delimiters)) {
        if (pf::lstrcmpA(word.getText(), text) == 0) return cursor_ = start;
    }
    return nullptr;
}

const char* FCString::findNext(const char* text, const char* delimiters) {
    std::size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || static_cast<std::size_t>(end() - cursor_) < length) {
        cursor_ = end();
        return nullptr;
    }
    // Skips the whole occurrence, so matches do not overlap: "aa" in "aaaa" is found at 0 and then
    // at 2. The length check above keeps this step inside the text.
    cursor_ += length;
    return find(text, delimiters);
}

const char* FCString::findLast(const char* text, const char* delimiters) {
    const char* last = find(text, delimiters);
    if (!last) return nullptr;
    while (const char* found = findNext(text, delimiters)) last = found;
    // The failed findNext that ended the loop left the cursor on the terminator, so it is put back
    // on the last hit.
    return cursor_ = last;
}

// Without includeDelimiter the cursor stays on the delimiter and the next call skips it. With "a,
// b" and the delimiters ", " the calls return the words at index 0 and index 3. Null delimiters
// match nothing, so the whole rest becomes one word.
const char* FCString::getWord(FCString& destination, const char* delimiters, bool includeDelimiter) {
    if (!skipChars(delimiters)) return nullptr;
    const char* start = cursor_;
    findOneOf(delimiters);
    if (includeDelimiter && *cursor_) cursor_ = pf::CharNextExA(0, cursor_);
    int length = static_cast<int>(cursor_ - start);
    if (length == 0) return nullptr;
    destination.assign(kWordBlockSize, start, length, kWordCaption);
    return start;
}

bool FCString::getParentFolder(FCString& destination) const {
    const char* last = nullptr;
    const char* beforeLast = nullptr;
    for (const char* p = getText(); *p; p = pf::CharNextExA(0, p)) {
        if (*p == '\\') {
            beforeLast = last;
            last = p;
        }
    }
    // A closing backslash belongs to the last folder's own name, so the one before it counts: both
    // "C:\a\b\" and "C:\a\b" give "C:\a\".
    const char* separator = last && last + 1 == end() ? beforeLast : last;
    if (!separator || separator == getText()) return false;
    destination.assign(kDefaultBlockSize, getText(), static_cast<int>(separator - getText()) + 1,
                       kFolderCaption);
    return true;
}
