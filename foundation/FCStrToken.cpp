/*
 * Splits a text into tokens, with the source string's own cursor as the only reading position. set
 * stores the three strings and prepares the source once; next then advances through it until no
 * token is left, and rewind starts again.
 */
#include "foundation/FCStrToken.h"

FCStrToken::FCStrToken(const char* source, const char* delimiters, pf::DWORD flags,
                       const char* trim) {
    set(source, delimiters, flags, trim);
}

FCStrToken::~FCStrToken() = default;

void FCStrToken::set(const char* source, const char* delimiters, pf::DWORD flags,
                     const char* trim) {
    source_.create(FCString::kDefaultBlockSize, source);
    delimiters_.create(FCString::kDefaultBlockSize, delimiters);
    trim_.create(FCString::kDefaultBlockSize, trim);
    flags_ = flags;
    normalise();
}

void FCStrToken::set(const FCString& source, const char* delimiters, pf::DWORD flags,
                     const char* trim) {
    // Only the text's representation is shared, so no bytes are copied unless a flag makes
    // normalise rewrite them.
    source_ = source;
    delimiters_.create(FCString::kDefaultBlockSize, delimiters);
    trim_.create(FCString::kDefaultBlockSize, trim);
    flags_ = flags;
    normalise();
}

// Rewriting makes the source private first, so a shared source keeps its
// text.
void FCStrToken::normalise() {
    // Pairs must go first: with both flags "a\r\nb\rc" becomes "a\nb\nc", whereas replacing single
    // CRs first would turn the pair into two line ends.
    if (flags_ & kCrLfToLf) source_.replace("\r\n", "\n");
    if (flags_ & kCrToLf) source_.replace("\r", "\n");
    if (flags_ & kUpperCase) {
        source_.toUpper();
    } else if (flags_ & kLowerCase) {
        source_.toLower();
    }
    rewind();
}

bool FCStrToken::next(FCString& destination) {
    if (delimiters_.isEmpty()) return false;
    if (source_.token(destination, delimiters_.getText(), keepsEmpty()) == FCString::kNoToken) {
        return false;
    }
    if (!trim_.isEmpty()) destination.skipChars(trim_.getText());
    return true;
}

void FCStrToken::rewind() {
    source_.rewind();
    delimiters_.rewind();
    trim_.rewind();
}
