// UxAdvSystem's registers and flags: the scenario host's three register
// files, the system and local flags kept in them, the object's condition
// bits, its random numbers and the register codes of message texts.
#include "adv/UxAdvSystem.h"

#include <atomic>

#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Gives access to the integer, text and system registers that scenario_ owns, and to the values
// packed into them. Local registers are no separate store: they lie in the system file from the
// index held in kRegLocalBase, so changing that register moves them all. Flags are single bits of
// one system and one local register. str2DirectRegValue reads any of these, and the read marks,
// for a code in a message text.
constexpr int kFlagBits = 32;
// Local flags that the object mirrors at once.
constexpr int kLocalFlagAlwaysHQ = 3;
constexpr int kLocalFlagNoSkipUpdate = 5;
// Register 23: the colour numbers of read messages and of messages printed
// with print flag 0x4, and the bit that keeps database messages.
constexpr int kReadColorShift = 8;
constexpr int kVSDColorShift = 12;
constexpr int kColorMask = 0x7;
constexpr std::int32_t kDisableDBMClear = 0x800000;

// Callers test this before they shift, because shifting a 32-bit word by a negative count or by 32
// and more is undefined.
bool isFlagIndex(int k) { return k >= 0 && k < kFlagBits; }

std::int32_t withBit(std::int32_t word, int k, bool on) {
    // The work is done unsigned so that bit 31 can be used like the others. Setting bit 1 of 5
    // gives 7; clearing bit 0 of 7 gives 6.
    const std::uint32_t bit = 1u << k;
    const std::uint32_t value = static_cast<std::uint32_t>(word);
    return static_cast<std::int32_t>(on ? value | bit : value & ~bit);
}

bool bitOf(std::int32_t word, int k) { return ((static_cast<std::uint32_t>(word) >> k) & 1u) != 0; }

// The number at the text's cursor, in the number forms of the strings.
int numberAtCursor(const FCString& text) { return text.toInt(true); }

}  // namespace

std::int32_t* UxAdvSystem::regCell(int i) const { return scenario_.getReg().item(i); }

std::int32_t* UxAdvSystem::sysregCell(int i) const { return scenario_.getSysReg().item(i); }

// ---- Integer and text registers ----

int UxAdvSystem::reg(int i) const { return *regCell(i); }

void UxAdvSystem::reg(int i, int v) { scenario_.setReg(i, v); }

void UxAdvSystem::initReg() {
    FCReg& file = scenario_.getReg();
    // Writes the cells directly, whereas a single assignment goes through setReg.
    for (int i = 0; i < file.getCount(); ++i) *file.item(i) = 0;
}

void UxAdvSystem::treg(int i, const char* text) { scenario_.setStrReg(i, text); }

// The reference leads into the register file, so a change made through it changes the register.
FCString& UxAdvSystem::treg(int i) { return scenario_.getStrReg().item(i); }

void UxAdvSystem::initTreg() {
    FCStrReg& file = scenario_.getStrReg();
    for (int i = 0; i < file.getCount(); ++i) file.item(i).clear();
}

// ---- System registers ----

int UxAdvSystem::sreg(int i) const {
    // One 32-bit load: the effect scheduler asks from the render thread.
    return std::atomic_ref<std::int32_t>(*sysregCell(i)).load();
}

void UxAdvSystem::sreg(int i, int v) { scenario_.setSysreg(i, v, false); }

void UxAdvSystem::sregOr(int i, int bits) { sreg(i, sreg(i) | bits); }

void UxAdvSystem::flushSysreg() {
    // Cleared before the flush, so the flush finds 0 in this register.
    sreg(kRegReserved, 0);
    scenario_.flushSysreg();
}

// With a base of 100, local register 5 is system register 105.
int UxAdvSystem::loc_sreg(int n) const { return sreg(sreg(kRegLocalBase) + n); }

void UxAdvSystem::loc_sreg(int n, int v) { sreg(sreg(kRegLocalBase) + n, v); }

int UxAdvSystem::correctSregExpression(int i) const {
    // An index from kLocalRegisterOffset up names a local register: the offset plus 5 becomes the
    // base plus 5. Smaller indexes stay system registers.
    return i >= kLocalRegisterOffset ? sreg(kRegLocalBase) + (i - kLocalRegisterOffset) : i;
}

// ---- Flags ----

bool UxAdvSystem::checkSystemFlag(int k) const { return isFlagIndex(k) && bitOf(sreg(kRegSystemFlags), k); }

void UxAdvSystem::setSystemFlag(int k, bool on) {
    if (isFlagIndex(k)) sreg(kRegSystemFlags, withBit(sreg(kRegSystemFlags), k, on));
}

bool UxAdvSystem::checkLocalFlag(int k) const { return isFlagIndex(k) && bitOf(loc_sreg(kLocalFlags), k); }

void UxAdvSystem::setLocalFlag(int k, bool on, bool apply) {
    if (!isFlagIndex(k)) return;
    loc_sreg(kLocalFlags, withBit(loc_sreg(kLocalFlags), k, on));
    // Without apply only the register changes; alwaysHQ_ and the viewport keep their state.
    if (!apply) return;
    if (k == kLocalFlagAlwaysHQ) alwaysHQ_ = on;
    // The sense is reversed, since setting the flag turns skipped updates off. The view may not
    // exist yet, hence the tests.
    if (k == kLocalFlagNoSkipUpdate && view_ && view_->getViewport() != nullptr)
        view_->getViewport()->setSkipUpdate(!on);
}

void UxAdvSystem::setNetworkFeature(bool on) {
    setConnectToServerPermit(on);
    enableTalkServer(on);
    enableUpdateServer(on);
}

void UxAdvSystem::setValidEditFrame(bool on) {
    if (on)
        addCondition(kConditionEditFrame);
    else
        deleteCondition(kConditionEditFrame);
}

void UxAdvSystem::setEnableConsole(bool on) {
    if (on)
        addCondition(kConditionConsole);
    else
        deleteCondition(kConditionConsole);
}

// Three bits from bit 8 up. A word of 0x5300 gives 3 here and 5 in getVSDMessageColor, which
// starts at bit 12.
int UxAdvSystem::getReadMessageColor() const { return (sreg(kRegSystemFlags) >> kReadColorShift) & kColorMask; }

int UxAdvSystem::getVSDMessageColor() const { return (sreg(kRegSystemFlags) >> kVSDColorShift) & kColorMask; }

bool UxAdvSystem::isDisableDBMClear() const { return (sreg(kRegSystemFlags) & kDisableDBMClear) != 0; }

void UxAdvSystem::setDisableDBMClear() { sregOr(kRegSystemFlags, kDisableDBMClear); }

// ---- Random numbers ----

int UxAdvSystem::random(unsigned n) {
    // Without this test n - 1 would wrap to the largest unsigned value.
    if (n == 0) return 0;
    return static_cast<int>(random_.getRandom(n - 1));
}

int UxAdvSystem::random(int low, int high) {
    if (high < low) return low;
    // Computed unsigned because the signed difference can overflow: from the lowest to the highest
    // int the span is 0xFFFFFFFF.
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    return static_cast<int>(static_cast<std::uint32_t>(low) + random_.getRandom(span));
}

// ---- Register codes of message texts ----

bool UxAdvSystem::str2DirectRegValue(FCString& out, FCString& text, int radix, int width, char fill) {
    const int code = text.currentChar();
    // The letter is consumed before it is checked, so after a false answer the cursor has already
    // moved past it.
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
        // Only this code accepts local registers by their offset index; L takes the local number
        // itself.
        value = sreg(correctSregExpression(numberAtCursor(text)));
        break;
    case 'M':
    case 'm': {
        const int kind = text.currentChar();
        text.next();
        // The number is read before the kind is checked, so an unknown kind fails only after that.
        // A known one gives 1 for an experienced item and 0 otherwise.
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
    case 'T':
    case 't':
        // Text goes out as it is and returns here, so radix, width and fill have no effect on it.
        out.append(scenario_.getStrReg().item(numberAtCursor(text)).getText());
        return true;
    default:
        return false;
    }
    // For code R12 with 7 in register 12, radix 10, width 3 and fill 0, this appends 007.
    out.appendLong(value, radix, width, fill);
    return true;
}
