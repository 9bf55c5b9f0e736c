// FCString tokenising and line reading: token, split and its variants,
// readLine, readToken and getLine. Every walk steps whole characters in the
// active code page, so a trail byte that equals a delimiter (0x5C, 0x7C in
// code page 932) never splits a character.
#include <string>

#include "foundation/FCString.h"
#include "foundation/TokenScan.h"
#include "platform/text/CodePage.h"

namespace {

constexpr char kTokensCaption[] = "FCString";

// The full-width space of code page 932.
constexpr char kFullWidthSpace[] = "\x81\x40";

// The front-trim set and the keep-empty choice of readLine and readToken.
struct LineRule {
    std::string trim;
    bool keepEmpty;
};

// The full-width space is added only where 0x81 starts a double-byte
// character; in a single-byte code page its two bytes would trim 0x81 and
// "@" instead.
void addFullWidthSpace(std::string& trim) {
    if (pf::IsDBCSLeadByteEx(0, static_cast<pf::BYTE>(kFullWidthSpace[0]))) trim += kFullWidthSpace;
}

LineRule lineRule(int flags) {
    LineRule rule{{}, false};
    if (flags & FCString::kLineExplicitSet) {
        if (flags & FCString::kLineTrimTab) rule.trim += '\t';
        if (flags & FCString::kLineTrimSpace) rule.trim += ' ';
        if (flags & FCString::kLineTrimFullWidthSpace) addFullWidthSpace(rule.trim);
        rule.keepEmpty = (flags & FCString::kLineKeepEmptyExplicit) != 0;
    } else {
        if (flags & FCString::kLineTrimBlanks) {
            rule.trim = " \t";
            if (flags & FCString::kLineTrimFullWidth) addFullWidthSpace(rule.trim);
        }
        rule.keepEmpty = (flags & FCString::kLineKeepEmpty) != 0;
    }
    return rule;
}

// A token with its leading trim characters cut; tokens that come out empty
// are passed over unless empty fields are kept.
int readTrimmed(FCString& source, FCString& destination, const char* delimiters,
                const LineRule& rule) {
    if (rule.trim.empty()) return source.token(destination, delimiters, rule.keepEmpty);
    for (;;) {
        int result = source.token(destination, delimiters, rule.keepEmpty);
        if (result == FCString::kNoToken) return result;
        if (destination.skipChars(rule.trim.c_str())) {
            const char* rest = destination.getCursor();
            if (rest != destination.getText()) {
                int length =
                    destination.getLength() - static_cast<int>(rest - destination.getText());
                destination.assignBytes(FCString::kDefaultBlockSize, rest, length, kTokensCaption);
            }
        } else {
            destination.assignBytes(FCString::kDefaultBlockSize, nullptr, 0, kTokensCaption);
        }
        if (!destination.isEmpty() || rule.keepEmpty) return result;
    }
}

// Reads up to count tokens with empty fields kept; store(i, field) receives
// each with its cursor past the leading trim characters.
template <typename Store>
int splitTrimmed(FCString& source, int count, const char* delimiters, const char* trim,
                 Store store) {
    int stored = 0;
    FCString field;
    while (stored < count && source.token(field, delimiters, true) != FCString::kNoToken) {
        if (trim && *trim) field.skipChars(trim);
        store(stored, field);
        ++stored;
    }
    return stored;
}

}  // namespace

void FCString::assignBytes(int blockSize, const char* text, int length, const char* caption) {
    assign(blockSize, text, length, caption);
}

// --- Tokens ----------------------------------------------------------------

int FCString::token(FCString& destination, const char* delimiters, bool keepEmpty,
                    pf::UINT* delimiter) {
    auto isDelimiter = [delimiters](const char* p) {
        return setContains(delimiters, pf::_mbsnextc(0, p));
    };
    auto next = [](const char* p) { return pf::CharNextExA(0, p); };
    TokenSpan span = scanToken(cursor_, keepEmpty, isDelimiter, next);
    cursor_ = span.next;
    if (span.result == kNoToken) return span.result;
    if (delimiter) *delimiter = pf::_mbsnextc(0, span.end);
    // An empty token into an empty text of the default block: a new text
    // would be the same, so the destination keeps its own (split's fields
    // of a list with empty entries allocate nothing for them).
    if (span.start == span.end && destination.isEmpty() && destination.getBlockSize() == kDefaultBlockSize &&
        destination.getCapacity() == FCStringRep::capacityFor(kDefaultBlockSize, 0)) {
        destination.rewind();
        return span.result;
    }
    // The cursor has moved before the destination is replaced, so a string
    // may read a token into itself.
    destination.assign(kDefaultBlockSize, span.start, static_cast<int>(span.end - span.start),
                       kTokensCaption);
    return span.result;
}

int FCString::countTokens(const char* delimiters, bool keepEmpty) {
    const char* saved = cursor_;
    FCString scratch;
    int count = 0;
    while (token(scratch, delimiters, keepEmpty) != kNoToken) ++count;
    cursor_ = saved;
    return count;
}

// --- Splitting ---------------------------------------------------------------

int FCString::split(FCString* fields, int count, const char* delimiters, int flags,
                    const char* skip, int* state, pf::UINT* delimiter) {
    const char* saved = cursor_;
    int result = kNoToken;
    int filled = splitFields(
        fields, count, flags, result,
        [&] {
            if (skip) skipChars(skip);
        },
        [&](FCString& slot) {
            return token(slot, delimiters, (flags & kSplitKeepEmpty) != 0, delimiter);
        },
        [&](FCString& slot) {
            const char* rest = cursor_;
            cursor_ = end();
            slot.assign(kDefaultBlockSize, rest, static_cast<int>(end() - rest), kTokensCaption);
        },
        kTokensCaption);
    if (flags & kSplitCursorToStart) {
        cursor_ = getText();
    } else if (flags & kSplitCursorBack) {
        cursor_ = saved;
    }
    if (state) *state = result;
    return filled;
}

int FCString::split(FCString* fields, int count, const char* delimiters, bool restInLast,
                    bool keepEmpty, const char* skip) {
    int flags = (restInLast ? kSplitRestInLast : 0) | (keepEmpty ? kSplitKeepEmpty : 0);
    return split(fields, count, delimiters, flags, skip);
}

int FCString::splitContinue(FCString* fields, int count, const char* delimiters, int flags,
                            const char* skip, int& state, pf::UINT* delimiter) {
    if (state == kTokenBeforeEmptyEnd && (flags & kSplitKeepEmpty) && !*cursor_ && fields &&
        count > 0) {
        fields[0].assign(kDefaultBlockSize, nullptr, 0, kTokensCaption);
        state = kToken;
        return 1;
    }
    return split(fields, count, delimiters, flags, skip, &state, delimiter);
}

int FCString::splitStrings(FCString* fields, int count, const char* delimiters, const char* trim) {
    if (!fields) return 0;
    return splitTrimmed(*this, count, delimiters, trim, [fields](int i, const FCString& field) {
        const char* rest = field.getCursor();
        fields[i].assign(kDefaultBlockSize, rest, static_cast<int>(field.end() - rest),
                         kTokensCaption);
    });
}

int FCString::splitULongs(pf::ULONG* values, int count, const char* delimiters, const char* trim) {
    if (!values) return 0;
    return splitTrimmed(*this, count, delimiters, trim, [values](int i, const FCString& field) {
        values[i] = field.toULong(true);
    });
}

int FCString::splitInts(int* values, int count, const char* delimiters, const char* trim) {
    if (!values) return 0;
    return splitTrimmed(*this, count, delimiters, trim,
                        [values](int i, const FCString& field) { values[i] = field.toInt(true); });
}

// --- Lines -----------------------------------------------------------------

int FCString::readLine(FCString& destination, int flags) {
    return readTrimmed(*this, destination, "\r\n", lineRule(flags));
}

int FCString::readLine(FCString& destination, bool trimBlanks, bool trimFullWidth) {
    int flags = (trimBlanks ? kLineTrimBlanks : 0) | (trimFullWidth ? kLineTrimFullWidth : 0);
    return readLine(destination, flags);
}

int FCString::readToken(FCString& destination, const char* delimiters, int flags) {
    return readTrimmed(*this, destination, delimiters, lineRule(flags));
}

void FCString::getLine(FCString& destination, int part) const {
    destination.clear();
    const char* cursor = cursor_;
    // The line's last position: the LF that ends it or the terminator. On an
    // LF or the terminator the cursor already stands there. LF is never a
    // trail byte, so bytes can be scanned directly.
    const char* last = cursor;
    while (*last && *last != '\n') ++last;
    const char* first = cursor;
    while (first > getText() && first[-1] != '\n') --first;
    const char* from = part > 0 ? cursor : first;
    const char* to = part < 0 ? cursor : last;
    if (from >= to) return;
    // Both ends are inclusive; the terminator itself is never copied.
    const char* stop = *to ? to + 1 : to;
    destination.assign(kDefaultBlockSize, from, static_cast<int>(stop - from), kTokensCaption);
}
