// AdvSystemState: the system's registers and flags: the scenario host's three register
// files, the system and local flags kept in them, the object's condition
// bits, its random numbers and the register codes of message texts.
#include "adv/UxAdvSystem.h"

#include <atomic>

#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Bits 0 to 31 of a flag word. withBit and bitOf shift by the index without testing it, so callers
// go through isFlagIndex first; a shift by 32 or more is undefined.
constexpr int kFlagBits = 32;
// Local flags that the object mirrors at once.
constexpr int kLocalFlagAlwaysHQ = 3;
constexpr int kLocalFlagNoSkipUpdate = 5;
// Register 23: the colour numbers of read messages and of messages printed
// with print flag 0x4, and the bit that keeps database messages.
constexpr int kReadColorShift = 8;
constexpr int kVSDColorShift = 12;
constexpr int kColorMask = 0x7;
// This is bit 23 of the word that checkSystemFlag and setSystemFlag address. The colours sit there
// too, in bits 8 to 10 and 12 to 14, so those flag numbers and the fields here name the same
// storage.
constexpr std::int32_t kDisableDBMClear = 0x800000;

bool isFlagIndex(int k) { return k >= 0 && k < kFlagBits; }

// Works on the unsigned form, so that bit 31 can be set and cleared without signed shifts.
std::int32_t withBit(std::int32_t word, int k, bool on) {
    const std::uint32_t bit = 1u << k;
    const std::uint32_t value = static_cast<std::uint32_t>(word);
    return static_cast<std::int32_t>(on ? value | bit : value & ~bit);
}

bool bitOf(std::int32_t word, int k) { return ((static_cast<std::uint32_t>(word) >> k) & 1u) != 0; }

// The number at the text's cursor, in the number forms of the strings.
int numberAtCursor(const FCString& text) { return text.toInt(true); }

}  // namespace

std::int32_t* AdvSystemState::regCell(int i) const { return context_.scenario.getReg().item(i); }

std::int32_t* AdvSystemState::sysregCell(int i) const { return context_.scenario.getSysReg().item(i); }

// ---- Integer and text registers ----

int AdvSystemState::reg(int i) const { return *regCell(i); }

void AdvSystemState::reg(int i, int v) { context_.scenario.setReg(i, v); }

// Zeroes the cells directly through item access, so scenario.setReg is not called for them as it
// is in reg(i, v).
void AdvSystemState::initReg() {
    FCReg& file = context_.scenario.getReg();
    for (int i = 0; i < file.getCount(); ++i) *file.item(i) = 0;
}

void AdvSystemState::treg(int i, const char* text) { context_.scenario.setStrReg(i, text); }

FCString& AdvSystemState::treg(int i) { return context_.scenario.getStrReg().item(i); }

void AdvSystemState::initTreg() {
    FCStrReg& file = context_.scenario.getStrReg();
    for (int i = 0; i < file.getCount(); ++i) file.item(i).clear();
}

// ---- System registers ----

int AdvSystemState::sreg(int i) const {
    // One 32-bit load: the effect scheduler asks from the render thread.
    return std::atomic_ref<std::int32_t>(*sysregCell(i)).load();
}

void AdvSystemState::sreg(int i, int v) { context_.scenario.setSysreg(i, v, false); }

// A load and then a separate store, not one atomic step: it relies on no other thread writing the
// register in between.
void AdvSystemState::sregOr(int i, int bits) { sreg(i, sreg(i) | bits); }

// The reserved register is zeroed first, so the scenario's flush starts with 0 in it.
void AdvSystemState::flushSysreg() {
    sreg(UxAdvSystem::kRegReserved, 0);
    context_.scenario.flushSysreg();
}

// The base of the local registers is itself a system register: with base 100, loc_sreg(5) reads
// register 105. Changing the base moves the whole local block, local flags included.
int AdvSystemState::loc_sreg(int n) const { return sreg(sreg(UxAdvSystem::kRegLocalBase) + n); }

void AdvSystemState::loc_sreg(int n, int v) { sreg(sreg(UxAdvSystem::kRegLocalBase) + n, v); }

// Folds both index ranges into one. With base 200, kLocalRegisterOffset + 3 becomes 203, while an
// index below the offset is already absolute and passes unchanged.
int AdvSystemState::correctSregExpression(int i) const {
    return i >= UxAdvSystem::kLocalRegisterOffset
                   ? sreg(UxAdvSystem::kRegLocalBase) + (i - UxAdvSystem::kLocalRegisterOffset)
                   : i;
}

// ---- Flags ----

bool AdvSystemState::checkSystemFlag(int k) const {
    return isFlagIndex(k) && bitOf(sreg(UxAdvSystem::kRegSystemFlags), k);
}

void AdvSystemState::setSystemFlag(int k, bool on) {
    if (isFlagIndex(k)) sreg(UxAdvSystem::kRegSystemFlags, withBit(sreg(UxAdvSystem::kRegSystemFlags), k, on));
}

bool AdvSystemState::checkLocalFlag(int k) const {
    return isFlagIndex(k) && bitOf(loc_sreg(UxAdvSystem::kLocalFlags), k);
}

// The flag is stored in either case. With apply false the object's mirrors keep their old state
// until something else sets them.
void AdvSystemState::setLocalFlag(int k, bool on, bool apply) {
    if (!isFlagIndex(k)) return;
    loc_sreg(UxAdvSystem::kLocalFlags, withBit(loc_sreg(UxAdvSystem::kLocalFlags), k, on));
    if (!apply) return;
    if (k == kLocalFlagAlwaysHQ) alwaysHQ_ = on;
    // The sense is inverted: setting the flag turns the viewport's skip update off. Without a view
    // or a viewport only the stored flag changes.
    if (k == kLocalFlagNoSkipUpdate && context_.system.view() && context_.system.view()->getViewport() != nullptr)
        context_.system.view()->getViewport()->setSkipUpdate(!on);
}

void AdvSystemState::setNetworkFeature(bool on) {
    context_.system.setConnectToServerPermit(on);
    context_.system.enableTalkServer(on);
    context_.system.enableUpdateServer(on);
}

// Condition bits live in condition_ and not in a register, so flushSysreg does not cover them.
void AdvSystemState::setValidEditFrame(bool on) {
    if (on)
        addCondition(UxAdvSystem::kConditionEditFrame);
    else
        deleteCondition(UxAdvSystem::kConditionEditFrame);
}

void AdvSystemState::setEnableConsole(bool on) {
    if (on)
        addCondition(UxAdvSystem::kConditionConsole);
    else
        deleteCondition(UxAdvSystem::kConditionConsole);
}

// For a word of 0x5300 the shift by 8 gives 0x53 and the mask leaves 3; getVSDMessageColor shifts
// the same word by 12 and gets 5.
int AdvSystemState::getReadMessageColor() const {
    return (sreg(UxAdvSystem::kRegSystemFlags) >> kReadColorShift) & kColorMask;
}

int AdvSystemState::getVSDMessageColor() const {
    return (sreg(UxAdvSystem::kRegSystemFlags) >> kVSDColorShift) & kColorMask;
}

// The number is masked before it is shifted, so a value above 7 cannot spill into neighbouring
// bits: 9 is stored as 1.
void AdvSystemState::setReadMessageColor(int n) {
    const int flags = sreg(UxAdvSystem::kRegSystemFlags) & ~(kColorMask << kReadColorShift);
    sreg(UxAdvSystem::kRegSystemFlags, flags | (n & kColorMask) << kReadColorShift);
}

void AdvSystemState::setVSDMessageColor(int n) {
    const int flags = sreg(UxAdvSystem::kRegSystemFlags) & ~(kColorMask << kVSDColorShift);
    sreg(UxAdvSystem::kRegSystemFlags, flags | (n & kColorMask) << kVSDColorShift);
}

bool AdvSystemState::isDisableDBMClear() const { return (sreg(UxAdvSystem::kRegSystemFlags) & kDisableDBMClear) != 0; }

// Only sets the bit; setSystemFlag(23, false) is a way to clear it again.
void AdvSystemState::setDisableDBMClear() { sregOr(UxAdvSystem::kRegSystemFlags, kDisableDBMClear); }

// ---- Random numbers ----

int AdvSystemState::random(unsigned n) {
    // Without this test n - 1 would wrap to the largest unsigned value.
    if (n == 0) return 0;
    return static_cast<int>(random_.getRandom(n - 1));
}

int AdvSystemState::random(int low, int high) {
    if (high < low) return low;
    // Unsigned arithmetic, because the distance may not fit an int: from -2000000000 to 2000000000
    // it is 4000000000. Adding it back to low wraps to the right signed result.
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    return static_cast<int>(static_cast<std::uint32_t>(low) + random_.getRandom(span));
}

// ---- Register codes of message texts ----

bool AdvSystemState::str2DirectRegValue(FCString& out, FCString& text, int radix, int width, char fill) {
    const int code = text.currentChar();
    // The code letter is consumed before it is judged, so the cursor has moved even when the
    // result is false. out is left untouched in that case.
    text.next();
    int value = 0;
    switch (code) {
    case 'L':
    case 'l':
        value = loc_sreg(numberAtCursor(text));
        break;
    case 'R':
    case 'r':
        value = reg(numberAtCursor(text));
        break;
    case 'S':
    case 's':
        // Unlike L, which always adds the local base, S takes an absolute index or one from
        // kLocalRegisterOffset up.
        value = sreg(correctSregExpression(numberAtCursor(text)));
        break;
    case 'M':
    // A second letter picks the kind of read mark and the number follows it, so MG12 yields 1 or 0
    // for CG 12. The number is read before an unknown kind is rejected.
    case 'm': {
        const int kind = text.currentChar();
        text.next();
        const int n = numberAtCursor(text);
        switch (kind) {
        case 'G':
        case 'g':
            value = readMarks_.isExperienceCg(n) ? 1 : 0;
            break;
        case 'M':
        case 'm':
            value = readMarks_.isExperienceSound(n) ? 1 : 0;
            break;
        case 'S':
        case 's':
            value = readMarks_.isExperienceScene(n) ? 1 : 0;
            break;
        case 'V':
        case 'v':
            value = readMarks_.isExperienceMessage(n) ? 1 : 0;
            break;
        default:
            return false;
        }
        break;
    }
    // Text goes out as it is; radix, width and fill apply to the numeric codes only.
    case 'T':
    case 't':
        out.append(context_.scenario.getStrReg().item(numberAtCursor(text)).getText());
        return true;
    default:
        return false;
    }
    out.appendLong(value, radix, width, fill);
    return true;
}
