// The system object's script values: the value texts of the script
// parameters (registers, flags, register bits, seen marks, queries and
// literals), the number references of the older int slots, and the one
// splitter of parameter lists.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"

namespace {

// The bits of a register that BRn.k reads, and the flags F and C test.
constexpr int kValueRegisterBits = 32;
constexpr int kValueFlagMask = 31;
// The system registers whose high halves the references 300,000,000 to
// 300,000,004 read.
constexpr int kValueVolumeRegs[] = {31, 32, 33, 35, 36};
constexpr int kValueHalfShift = 16;

int valueUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool valueIsDigit(char c) { return c >= '0' && c <= '9'; }

const char* valueNext(const char* p) { return *p != '\0' ? pf::CharNextExA(0, p) : p; }

// Puts the text's cursor back where it was, on every way out.
class ValueCursorKeeper {
public:
    explicit ValueCursorKeeper(FCString& text) : text_(text), saved_(text.getCursor()) {}
    ~ValueCursorKeeper() { text_.setPosition(saved_); }

    ValueCursorKeeper(const ValueCursorKeeper&) = delete;
    ValueCursorKeeper& operator=(const ValueCursorKeeper&) = delete;

private:
    FCString& text_;
    const char* saved_;
};

// The number (FCString::toInt's forms) that starts at p in the text.
int valueNumberAt(FCString& text, const char* p) {
    text.setPosition(p);
    return text.toInt(true);
}

// BRn.k with n at p: one character past the start of n, on to the first
// "." (or the end), over every "." there, and k read from what follows.
int valueBitIndexAt(FCString& text, const char* p) {
    const char* q = valueNext(p);
    while (*q != '\0' && *q != '.') q = valueNext(q);
    while (*q == '.') ++q;
    return valueNumberAt(text, q);
}

}  // namespace

int PelorinSystem::liteStr2Value(FCString& text, LocalHolder& holder) {
    ValueCursorKeeper keep(text);
    const char* p = text.getCursor();
    switch (valueUpper(text.currentChar())) {
    case 'R':
        return holder.getReg(valueNumberAt(text, p + 1));
    case 'S':
        return sreg(correctSregExpression(valueNumberAt(text, p + 1)));
    case 'L':
        return loc_sreg(valueNumberAt(text, p + 1));
    case 'F':
        return checkLocalFlag(valueNumberAt(text, p + 1) & kValueFlagMask) ? 1 : 0;
    case 'C':
        return checkSystemFlag(valueNumberAt(text, p + 1) & kValueFlagMask) ? 1 : 0;
    case 'B': {
        if (valueUpper(static_cast<unsigned char>(p[1])) != 'R') return 0;
        int n = 0;
        int k = 0;
        readBitReference(text, p + 2, n, k);
        if (k < 0 || k >= kValueRegisterBits) return 0;
        return (static_cast<std::uint32_t>(holder.getReg(n)) >> k) & 1U;
    }
    case 'M': {
        // A chain of marks ("MGMS3", "MVMGR5"): each level tests the number
        // that the rest of the text gives. The chain is read once from the
        // front with the text's own cursor and the tests are applied from
        // the innermost out, so that a long chain costs its length.
        std::vector<int> kinds;
        const char* q = p;
        int x = 0;
        for (;;) {
            const int kind = valueUpper(static_cast<unsigned char>(q[1]));
            // Another second letter reads 0 at its level.
            if (kind != 'G' && kind != 'M' && kind != 'S' && kind != 'V') {
                if (kinds.empty()) return 0;
                break;
            }
            kinds.push_back(kind);
            q += 2;
            if (valueIsDigit(*q)) {
                x = valueNumberAt(text, q);
                break;
            }
            if (valueUpper(static_cast<unsigned char>(*q)) != 'M') {
                text.setPosition(q);
                x = liteStr2Value(text, holder);
                break;
            }
        }
        const PelorinResManager& marks = resourceManager();
        for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
            switch (*kind) {
            case 'G':
                x = marks.isExperienceCg(x) ? 1 : 0;
                break;
            case 'M':
                x = marks.isExperienceSound(x) ? 1 : 0;
                break;
            case 'S':
                x = marks.isExperienceScene(x) ? 1 : 0;
                break;
            default:
                x = marks.isExperienceMessage(x) ? 1 : 0;
                break;
            }
        }
        return x;
    }
    case 'Q':
        return liteQuery(valueNumberAt(text, p + 1));
    default:
        return valueNumberAt(text, p);
    }
}

void PelorinSystem::readBitReference(FCString& text, const char* p, int& n, int& k) {
    n = valueNumberAt(text, p);
    k = valueBitIndexAt(text, p);
}

int PelorinSystem::cmdValue2Value(int value, LocalHolder* holder) {
    if (value < kValueRegBase) return value;
    if (value < kValueSregBase) {
        const int index = value - kValueRegBase;
        return holder != nullptr ? holder->getReg(index) : reg(index);
    }
    if (value < kValueVolumeBase) return sreg(correctSregExpression(value - kValueSregBase));
    const int slot = value - kValueVolumeBase;
    if (slot < static_cast<int>(std::size(kValueVolumeRegs)))
        return static_cast<int>(static_cast<std::uint32_t>(sreg(kValueVolumeRegs[slot])) >> kValueHalfShift);
    return value;
}

int PelorinSystem::splitParam(const FCString& text, FCString* fields, int count, const char* separators,
                              bool restInLast, const char* skip) {
    // The text up to its first zero byte, from its start: a copy that shares
    // it where it holds no zero byte (the split only moves the copy's
    // cursor), else a new text.
    FCString source(text);
    if (std::strlen(text.getText()) != static_cast<std::size_t>(text.getLength())) source = text.getText();
    source.rewind();
    return source.split(fields, count, separators, restInLast, true, skip);
}
