// The system object's register assignments: the assignment lists of the
// calls and scenario changes, the target writer they share with the string
// database command, the smaller writer of the actions, and the register
// accessors that work with or without a pass's holder.
#include <cstring>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// "処理できない代入があります："
constexpr char kAssignRefused[] =
    "\x8F\x88\x97\x9D\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x91\xE3\x93\xFC\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81"
    "F";
// The flags that F and C name, by their low five bits, and the register
// bits of BR n.k.
constexpr int kAssignFlagMask = 31;
// The bit index k of a BR target is checked against this width before assignWithBit is called,
// because shifting a 32-bit value by a negative count or by 32 and more is undefined.
constexpr int kAssignRegisterBits = 32;

int assignUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The number (FCString::toInt's forms) that starts at p in the text.
int assignNumberAt(FCString& text, const char* p) {
    // p has to point into text's own characters; the callers here take it from getText or
    // getCursor of the same string.
    text.setPosition(p);
    return text.toInt(true);
}

// Returns value with bit k set or cleared and the other bits kept: 5 with k 1 on gives 7, and 7
// with k 0 off gives 6. The work is done unsigned so that bit 31 can be shifted and masked like
// the others. k must be 0 to 31, which the callers ensure by masking or by a range check.
int assignWithBit(int value, int k, bool on) {
    const unsigned bit = 1U << k;
    const unsigned bits = static_cast<unsigned>(value);
    return static_cast<int>(on ? bits | bit : bits & ~bit);
}

// The text of a quoted source: what follows the quote up to the next one
// (or the end).
FCString assignQuoted(const char* source) {
    // source must point at the opening quote itself. Both "ab" and an unclosed "ab give ab, and
    // whatever follows a closing quote is dropped.
    const char* from = source + 1;
    const char* to = std::strchr(from, '"');
    FCString text;
    text.append(from, to != nullptr ? static_cast<int>(to - from) : static_cast<int>(std::strlen(from)));
    return text;
}

}  // namespace

// Carries out the items from left to right, so a later source is evaluated after the earlier
// targets have been stored. A null list counts as an empty one, and an item without a target is
// passed over silently. String registers are handled here, since liteSetRegSub takes integer
// values only.
void PelorinSystem::liteSetReg(const char* list, LocalHolder& holder) {
    FCString items[kAssignItems];
    const int count = splitParam(FCString(list != nullptr ? list : ""), items, kAssignItems, ";", false, " ");
    for (int i = 0; i < count; ++i) {
        FCString parts[2];
        splitParam(items[i], parts, 2, "=", true, " ");
        FCString& target = parts[0];
        FCString& source = parts[1];
        if (target.isEmpty()) continue;
        bool stored = true;
        if (target.getText()[0] == 'T') {
            const int n = assignNumberAt(target, target.getText() + 1);
            const char first = source.getText()[0];
            if (first == '"') {
                treg(n, assignQuoted(source.getText()).getText());
            } else if (first == 'T') {
                // A copy first: the source may be the target itself.
                const FCString copy(treg(assignNumberAt(source, source.getText() + 1)).getText());
                treg(n, copy.getText());
            } else {
                // A string register accepts just a quoted text or another string register; a
                // number or an empty source ends up in the refusal message below.
                stored = false;
            }
        } else {
            // The expression is evaluated before the target's letter is looked at, so it runs even
            // for an item that is then refused.
            const int value = calcExpression(source, holder);
            // liteSetRegSub reads its target from the cursor, not from the start of the text, so
            // the cursor is put back first.
            target.rewind();
            stored = liteSetRegSub(target, value, holder);
        }
        // A refused item is reported with its own text, and the loop goes on with the next one;
        // items already stored stay stored.
        if (!stored) {
            FCString line(kAssignRefused);
            line.append(items[i].getText());
            line.append("\n");
            liteDebugMessage(line.getText(), true, false);
        }
    }
}

// Stores value in the target that starts at the cursor, choosing the kind by its first letter in
// either case. False means the letter, or the second letter after M, is unknown. True does not
// prove a store: a BR target with a bit out of range also returns true, so it raises no message in
// liteSetReg.
bool PelorinSystem::liteSetRegSub(FCString& target, int value, LocalHolder& holder) {
    const char* p = target.getCursor();
    const bool on = value != 0;
    switch (assignUpper(static_cast<unsigned char>(p[0]))) {
    case 'R':
        holder.setReg(assignNumberAt(target, p + 1), value);
        return true;
    case 'S':
        sreg(correctSregExpression(assignNumberAt(target, p + 1)), value);
        return true;
    case 'L':
        loc_sreg(assignNumberAt(target, p + 1), value);
        return true;
    case 'F': {
        // The number wraps into 0 to 31, so F33 changes flag 1. The local flags share one
        // register, which is why it is read, changed in one bit and written back.
        const int k = assignNumberAt(target, p + 1) & kAssignFlagMask;
        loc_sreg(kLocalFlags, assignWithBit(loc_sreg(kLocalFlags), k, on));
        return true;
    }
    case 'C':
        setSystemFlag(assignNumberAt(target, p + 1) & kAssignFlagMask, on);
        return true;
    case 'B': {
        // A bit reference that names no bit stores nothing.
        if (assignUpper(static_cast<unsigned char>(p[1])) != 'R') return true;
        int n = 0;
        int k = 0;
        readBitReference(target, p + 2, n, k);
        if (k < 0 || k >= kAssignRegisterBits) return true;
        // For BR4.3 and a nonzero value, register 4 is read through the holder, gains 8 and goes
        // back through the same holder, so pending writes to its other bits are kept.
        holder.setReg(n, assignWithBit(holder.getReg(n), k, on));
        return true;
    }
    case 'M': {
        const int kind = assignUpper(static_cast<unsigned char>(p[1]));
        // Turning other letters away here is what lets the default branch of the switch below
        // stand for V alone.
        if (kind != 'G' && kind != 'M' && kind != 'S' && kind != 'V') return false;
        const int x = assignNumberAt(target, p + 2);
        PelorinResManager& marks = resourceManager();
        switch (kind) {
        case 'G':
            on ? marks.experienceCg(x) : marks.clearCg(x);
            break;
        case 'M':
            on ? marks.experienceSound(x) : marks.clearSound(x);
            break;
        case 'S':
            on ? marks.experienceScene(x) : marks.clearScene(x);
            break;
        default:
            on ? marks.experienceMessage(x) : marks.clearMessage(x);
            break;
        }
        return true;
    }
    default:
        return false;
    }
}

// Returns which kind of target was written, or kLetNone when nothing was stored. It knows no C or
// M targets, and unlike liteSetRegSub it reports a BR target with a bit outside 0 to 31 as not
// stored. holder may be null.
int PelorinSystem::letRegByString(FCString& target, int value, LocalHolder* holder) {
    const char* p = target.getCursor();
    switch (assignUpper(static_cast<unsigned char>(p[0]))) {
    case 'R':
        setRegEx(assignNumberAt(target, p + 1), value, holder);
        return kLetReg;
    case 'B': {
        if (assignUpper(static_cast<unsigned char>(p[1])) != 'R') return kLetNone;
        int n = 0;
        int k = 0;
        readBitReference(target, p + 2, n, k);
        if (k < 0 || k >= kAssignRegisterBits) return kLetNone;
        setRegEx(n, assignWithBit(getRegEx(n, holder), k, value != 0), holder);
        return kLetRegBit;
    }
    case 'S':
        sreg(correctSregExpression(assignNumberAt(target, p + 1)), value);
        return kLetSreg;
    case 'L':
        loc_sreg(assignNumberAt(target, p + 1), value);
        return kLetLocalSreg;
    case 'F':
        setLocalFlag(assignNumberAt(target, p + 1), value != 0, true);
        return kLetLocalFlag;
    default:
        return kLetNone;
    }
}

// With a holder the value goes into that pass's register cache; without one it goes straight to
// the registers.
void PelorinSystem::setRegEx(int n, int value, LocalHolder* holder) {
    if (holder != nullptr)
        holder->setReg(n, value);
    else
        reg(n, value);
}

// Has to take the same route as setRegEx: reading the registers directly while a holder is in use
// could miss a value that has not been flushed yet.
int PelorinSystem::getRegEx(int n, LocalHolder* holder) {
    return holder != nullptr ? holder->getReg(n) : reg(n);
}
