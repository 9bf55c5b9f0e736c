#include "system/RegArea.h"

#include <cstring>

#include "foundation/FCString.h"

namespace {

// The kinds' names, by kind.
constexpr const char* kRegAreaKindNames[RegArea::kKinds] = {"R",  "S",  "T",  "L",  "F", "MM", "MS",
                                                            "MG", "MV", "@",  "C",  "Q", "BR"};

bool isRegAreaDigit(char c) { return c >= '0' && c <= '9'; }

// Past blanks and tabs, and "-" too when dashes is set.
const char* skipRegAreaBlanks(const char* p, bool dashes) {
    while (*p == ' ' || *p == '\t' || (dashes && *p == '-')) ++p;
    return p;
}

// The number after the letters of the part from..limit (null: the text's
// end): from its first digit on, read as FCString::toInt reads it; 0 when
// the part has no digit. Digits, "-" and tabs are never trail bytes of a
// double-byte character, so the bytes are scanned directly.
int regAreaNumber(const char* from, const char* limit) {
    const char* p = from;
    while (*p != '\0' && p != limit && !isRegAreaDigit(*p)) ++p;
    if (*p == '\0' || p == limit) return 0;
    // The number reading stops at the first character that is not part of
    // the number, so the rest of the text may follow it.
    return FCString(p).toInt();
}

}  // namespace

RegArea::RegArea(const FCString& text) { parse(text); }

void RegArea::parse(const FCString& text) {
    const char* first = skipRegAreaBlanks(text.getText(), false);
    const char* dash = std::strchr(first, '-');
    kind_ = kindAt(first);
    const int from = regAreaNumber(first, dash);
    const int to = dash != nullptr ? regAreaNumber(skipRegAreaBlanks(dash, true), nullptr) : from;
    range_.set(from, to);
}

int RegArea::kindOf(const FCString& text) { return kindAt(text.getCursor()); }

int RegArea::kindAt(const char* prefix) {
    switch (prefix[0]) {
        case 'S':
        case 's':
            return kSystemRegister;
        case 'L':
        case 'l':
            return kLocalRegister;
        case 'F':
        case 'f':
            return kFlag;
        case '@':
            return kAt;
        case 'C':
        case 'c':
            return kC;
        case 'Q':
        case 'q':
            return kQ;
        case 'B':
        case 'b':
            return kB;
        case 'M':
        case 'm':
            switch (prefix[1]) {
                case 'M':
                case 'm':
                    return kSoundCounter;
                case 'S':
                case 's':
                    return kSceneCounter;
                case 'G':
                case 'g':
                    return kCgCounter;
                case 'V':
                case 'v':
                    return kMessageMark;
                default:
                    return kRegister;
            }
        default:
            return kRegister;
    }
}

bool RegArea::appendKindName(FCString& text) const {
    if (kind_ < 0 || kind_ >= kKinds) return false;
    text.append(kRegAreaKindNames[kind_]);
    return true;
}
