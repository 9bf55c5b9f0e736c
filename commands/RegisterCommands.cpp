// The register commands: SETREG, SETSREG and SETTREG, which compute into a
// register or a system register or edit a string register, in their
// int-slot form and their list form, and CALCREG, which combines two
// operands into a register or a system register. No operation traps: the
// arithmetic wraps in 32 bits, and the smallest int divided by -1 is
// itself.
#include <cstdint>
#include <cstring>

#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kRegisterSetReg = 6;
constexpr int kRegisterSetSreg = 8;
constexpr int kRegisterSetTreg = 10;

// The list form's fields: unused, target, operation, source, condition,
// flags (SETREG) or the replacement text (SETTREG).
constexpr int kRegisterListFields = 6;
// The operation code in the low byte; bit 8 of SETSREG's writes the system
// registers through.
constexpr int kRegisterCodeMask = 0xFF;
constexpr int kRegisterFlushBit = 0x100;
// Bit 0 of the list form's SETREG flags: the result to the scenario's own
// register as well.
constexpr std::uint32_t kRegisterCopyThrough = 0x1;

// "CMD_SETREG ０で除算されました\n", "CMD_SETSREG ０で除算されました\n"
constexpr char kRegisterDivideFault[] =
    "CMD_SETREG \x82" "O\x82\xC5\x8F\x9C\x8E" "Z\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\n";
constexpr char kSregDivideFault[] =
    "CMD_SETSREG \x82" "O\x82\xC5\x8F\x9C\x8E" "Z\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\n";
// "CMD_SETREG: ０以下の値で剰余を計算しようとしました\n", and SETSREG's.
constexpr char kRegisterRemainderFault[] =
    "CMD_SETREG: \x82" "O\x88\xC8\x89\xBA\x82\xCC\x92" "l\x82\xC5\x8F\xE8\x97" "]\x82\xF0\x8C" "v\x8E"
    "Z\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
constexpr char kSregRemainderFault[] =
    "CMD_SETSREG: \x82" "O\x88\xC8\x89\xBA\x82\xCC\x92" "l\x82\xC5\x8F\xE8\x97" "]\x82\xF0\x8C" "v\x8E"
    "Z\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";

// The LCMapString flags of the text codes 4 to 9.
constexpr pf::DWORD kRegisterTextMaps[] = {
    pf::LCMAP_FULLWIDTH, pf::LCMAP_HALFWIDTH, pf::LCMAP_UPPERCASE,
    pf::LCMAP_LOWERCASE, pf::LCMAP_HIRAGANA,  pf::LCMAP_KATAKANA,
};
constexpr int kRegisterFirstMapCode = 4;

int registerWrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int registerWrapSubtract(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
int registerWrapMultiply(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// b is not 0. The smallest int by -1 wraps to itself, and its remainder is 0.
int registerWrapDivide(int a, int b) { return b == -1 ? registerWrapSubtract(0, a) : a / b; }
int registerWrapRemainder(int a, int b) { return b == -1 ? 0 : a % b; }

enum class RegisterStep { kStore, kNothing, kDivideByZero, kRemainderBelowOne };

// The operation code on the register's value and the operand; the list
// form also knows AND, OR, exclusive OR and 10 (store 0).
RegisterStep registerApply(int code, bool listForm, int current, int operand, int& out) {
    switch (code) {
    case 0:
        out = operand;
        return RegisterStep::kStore;
    case 1:
        out = registerWrapAdd(current, operand);
        return RegisterStep::kStore;
    case 2:
        out = registerWrapMultiply(current, operand);
        return RegisterStep::kStore;
    case 3:
        if (operand == 0) return RegisterStep::kDivideByZero;
        out = registerWrapDivide(current, operand);
        return RegisterStep::kStore;
    case 4:
        if (operand < 1) return RegisterStep::kRemainderBelowOne;
        out = registerWrapRemainder(current, operand);
        return RegisterStep::kStore;
    default:
        break;
    }
    if (!listForm) return RegisterStep::kNothing;
    switch (code) {
    case 5:
        out = current & operand;
        return RegisterStep::kStore;
    case 6:
        out = current | operand;
        return RegisterStep::kStore;
    case 7:
        out = current ^ operand;
        return RegisterStep::kStore;
    case 10:
        out = 0;
        return RegisterStep::kStore;
    default:
        return RegisterStep::kNothing;
    }
}

// The number after a source's letter.
int registerNumberAfterLetter(const FCString& source) { return FCString(source.getText() + 1).toInt(); }

// The operand of an int-slot SETREG or SETSREG by the source's first
// character: R n (through the holder, or the scenario's own register), S n
// a system register as numbered, T n a string register read as a number,
// else the text as a number. False, for no operation, when n is below 1.
bool registerIntSource(PelorinSystem& system, const FCString& source, bool throughHolder, LocalHolder& holder,
                       int& out) {
    const char first = source.getText()[0];
    if (first != 'R' && first != 'S' && first != 'T') {
        out = source.toInt();
        return true;
    }
    const int n = registerNumberAfterLetter(source);
    if (n < 1) return false;
    if (first == 'R')
        out = throughHolder ? holder.getReg(n) : system.reg(n);
    else if (first == 'S')
        out = system.sreg(n);
    else
        out = system.treg(n).toInt();
    return true;
}

// The text of a SETTREG source: a quoted text up to the next quote (or
// the end), the decimal text of R n or S n, a copy of T n; the whole source
// otherwise, and when n is below 1.
FCString registerTextSource(PelorinSystem& system, const FCString& source) {
    const char* text = source.getText();
    if (text[0] == '"') {
        const char* from = text + 1;
        const char* to = std::strchr(from, '"');
        FCString quoted;
        quoted.append(from, to != nullptr ? static_cast<int>(to - from) : static_cast<int>(std::strlen(from)));
        return quoted;
    }
    if (text[0] != 'R' && text[0] != 'S' && text[0] != 'T') return source;
    const int n = registerNumberAfterLetter(source);
    if (n < 1) return source;
    if (text[0] == 'T') return FCString(system.treg(n).getText());
    FCString number;
    number.appendLong(text[0] == 'R' ? system.reg(n) : system.sreg(n));
    return number;
}

// The text code on string register target: 0 the source, 1 appended, 2
// put in front, 3 its occurrences replaced, 4 to 9 the register mapped
// under the game's code page; in the list form 10 empties it.
void registerTextOperation(PelorinSystem& system, int target, int code, bool listForm, const FCString& source,
                           const FCString& replacement) {
    FCString& text = system.treg(target);
    switch (code) {
    case 0:
        text = source;
        return;
    case 1:
        text.append(source.getText());
        return;
    case 2:
        text = FCString(source, text);
        return;
    case 3:
        text.replace(source.getText(), replacement.getText());
        return;
    case 10:
        if (listForm) text = FCString();
        return;
    default:
        if (code >= kRegisterFirstMapCode && code < kRegisterFirstMapCode + static_cast<int>(std::size(kRegisterTextMaps)))
            text.mapString(static_cast<int>(kRegisterTextMaps[code - kRegisterFirstMapCode]));
        return;
    }
}

}  // namespace

void PelorinSystem::cmdSetReg(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    liteSetReg(record, holder);
}

void PelorinSystem::liteSetReg(CMD_DATA& record, LocalHolder& holder) {
    const int id = record.commandId();
    if (id != kRegisterSetReg && id != kRegisterSetSreg && id != kRegisterSetTreg) return;
    // The command with its fields: the target, the operation code, the
    // source (its cursor moved by the reading), the replacement text and the
    // list form's flags.
    const auto apply = [&](bool listForm, int target, int code, FCString& source, const FCString& replacement,
                           std::uint32_t flags) {
        if (id == kRegisterSetTreg) {
            registerTextOperation(*this, target, code & kRegisterCodeMask, listForm, registerTextSource(*this, source),
                                  replacement);
            return;
        }

        const bool system = id == kRegisterSetSreg;
        int operand = 0;
        if (listForm)
            operand = calcExpression(source, holder);
        else if (!registerIntSource(*this, source, !system, holder, operand))
            return;

        const int cell = system ? correctSregExpression(target) : target;
        const int current = system ? sreg(cell) : holder.getReg(cell);
        int result = 0;
        // The int-slot SETREG takes its code whole; the others its low byte.
        const int applied = system || listForm ? code & kRegisterCodeMask : code;
        switch (registerApply(applied, listForm, current, operand, result)) {
        case RegisterStep::kStore:
            if (system)
                sreg(cell, result);
            else
                holder.setReg(cell, result);
            break;
        case RegisterStep::kDivideByZero:
            debugMessage(system ? kSregDivideFault : kRegisterDivideFault);
            break;
        case RegisterStep::kRemainderBelowOne:
            debugMessage(system ? kSregRemainderFault : kRegisterRemainderFault);
            break;
        case RegisterStep::kNothing:
            break;
        }
        if (system) {
            if ((code & kRegisterFlushBit) != 0) flushSysreg();
        } else if (listForm && (flags & kRegisterCopyThrough) != 0) {
            reg(target, holder.getReg(target));
        }
    };
    if (record.variant() == 1) {
        const CommandFields fields(record.strings[0], kRegisterListFields);
        if (!liteCheckCondition(fields.text(4), holder)) return;
        // Copies share the fields' texts: no text is made for them.
        FCString source(fields.text(3));
        apply(true, fields.toInt(1), fields.toInt(2), source, fields.text(5), fields.toULong(5));
    } else {
        FCString source(record.strings[0]);
        apply(false, record.ints[1], record.ints[2], source, record.strings[1], 0);
    }
}

void PelorinSystem::cmdCalcReg(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    liteCalcReg(record, holder);
}

void PelorinSystem::liteCalcReg(CMD_DATA& record, LocalHolder& holder) {
    const auto operand = [&](int kind, int number) {
        if (kind == 1) return holder.getReg(number);
        if (kind == 2) return sreg(number);
        return number;
    };
    const int left = operand(record.ints[3], record.ints[4]);
    const int right = operand(record.ints[5], record.ints[6]);
    int result = 0;
    switch (record.ints[2]) {
    case 0:
        result = registerWrapAdd(left, right);
        break;
    case 1:
        result = registerWrapSubtract(left, right);
        break;
    case 2:
        result = registerWrapMultiply(left, right);
        break;
    case 3:
        result = right != 0 ? registerWrapDivide(left, right) : 0;
        break;
    case 4:
        result = right != 0 ? registerWrapRemainder(left, right) : 0;
        break;
    default:
        break;
    }
    if (record.ints[0] == 1)
        holder.setReg(record.ints[1], result);
    else if (record.ints[0] == 2)
        sreg(record.ints[1], result);
}
