// SETVALUE: one value into whole register areas at once, under a
// condition: registers, system, string and local system registers, bits of
// the local flag word and the seen counters and read marks. Each area is
// cut to the numbers its bank holds before anything is written, so an area
// such as "R0-2000000000" writes only the registers that exist.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "system/RegArea.h"

namespace {

// Unused, the areas, the value, the condition.
constexpr int kSetValueFields = 4;
constexpr int kSetValueFlagBits = 32;

// The numbers a bank holds, low to high (none when high is below low).
struct SetValueBank {
    std::int64_t low = 0;
    std::int64_t high = -1;
};

SetValueBank setValueBankOf(int count) { return {0, static_cast<std::int64_t>(count) - 1}; }

// The local system registers: those whose system register (the local base
// + n) exists.
SetValueBank setValueLocalBank(PelorinSystem& system) {
    const int count = system.scenarioPtr()->getSysReg().getCount();
    const int base = system.sreg(UxAdvSystem::kRegLocalBase);
    if (base < 0 || base >= count) return {};
    return {0, static_cast<std::int64_t>(count) - 1 - base};
}

// Calls write for every number of first..last inside the bank, lowest
// first.
template <typename Write>
void setValueEach(std::int64_t first, std::int64_t last, SetValueBank bank, Write write) {
    const std::int64_t from = std::max(first, bank.low);
    const std::int64_t to = std::min(last, bank.high);
    for (std::int64_t n = from; n <= to; ++n) write(static_cast<int>(n));
}

// The kind of an area text: its prefix as RegArea reads it, except that T
// names the string registers.
int setValueKindOf(const char* area) {
    while (*area == ' ' || *area == '\t') ++area;
    if (*area == 'T' || *area == 't') return RegArea::kTextRegister;
    return RegArea::kindOf(FCString(area));
}

}  // namespace

void PelorinSystem::cmdSetValue(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields fields(record.strings[0], kSetValueFields);
    if (!liteCheckCondition(fields.text(3), holder)) return;
    FCString valueText(fields.text(2));
    const int value = calcExpression(valueText, holder);
    const bool on = value != 0;
    PelorinResManager& marks = resourceManager();
    FCScenario& scenario = *scenarioPtr();

    const char* rest = fields.text(1).getText();
    while (true) {
        const char* dot = std::strchr(rest, '.');
        FCString areaText;
        areaText.append(rest, dot != nullptr ? static_cast<int>(dot - rest) : static_cast<int>(std::strlen(rest)));
        const RegArea area(areaText);
        const std::int64_t first = std::min(area.getFirst(), area.getLast());
        const std::int64_t last = std::max(area.getFirst(), area.getLast());
        switch (setValueKindOf(areaText.getText())) {
        case RegArea::kRegister:
            setValueEach(first, last, setValueBankOf(scenario.getReg().getCount()),
                         [&](int n) { holder.setReg(n, value); });
            break;
        case RegArea::kSystemRegister: {
            // The plain numbers below the local ones, then the local ones.
            const int count = scenario.getSysReg().getCount();
            setValueEach(first, last, setValueBankOf(std::min(count, UxAdvSystem::kLocalRegisterOffset)),
                         [&](int n) { sreg(n, value); });
            const SetValueBank local = setValueLocalBank(*this);
            setValueEach(first, last,
                         {local.low + UxAdvSystem::kLocalRegisterOffset, local.high + UxAdvSystem::kLocalRegisterOffset},
                         [&](int n) { sreg(correctSregExpression(n), value); });
            break;
        }
        case RegArea::kTextRegister:
            setValueEach(first, last, setValueBankOf(scenario.getStrReg().getCount()),
                         [&](int n) { treg(n, fields.text(2).getText()); });
            break;
        case RegArea::kLocalRegister:
            setValueEach(first, last, setValueLocalBank(*this), [&](int n) { loc_sreg(n, value); });
            break;
        case RegArea::kFlag: {
            // Bit n modulo 32: 32 numbers in a row name every bit.
            std::uint32_t bits = 0;
            setValueEach(first, std::min(last, first + kSetValueFlagBits - 1), {INT_MIN, INT_MAX},
                         [&](int n) { bits |= 1U << (static_cast<unsigned>(n) % kSetValueFlagBits); });
            const auto word = static_cast<std::uint32_t>(loc_sreg(kLocalFlags));
            loc_sreg(kLocalFlags, static_cast<int>(on ? word | bits : word & ~bits));
            break;
        }
        case RegArea::kSoundCounter:
            setValueEach(first, last, setValueBankOf(marks.soundSize()),
                         [&](int n) { on ? marks.experienceSound(n) : marks.clearSound(n); });
            break;
        case RegArea::kSceneCounter:
            setValueEach(first, last, setValueBankOf(marks.sceneSize()),
                         [&](int n) { on ? marks.experienceScene(n) : marks.clearScene(n); });
            break;
        case RegArea::kCgCounter:
            setValueEach(first, last, setValueBankOf(marks.cgSize()),
                         [&](int n) { on ? marks.experienceCg(n) : marks.clearCg(n); });
            break;
        case RegArea::kMessageMark:
            setValueEach(first, last,
                         setValueBankOf(static_cast<int>(std::min<pf::DWORD>(marks.messageCount(), INT_MAX))),
                         [&](int n) { on ? marks.experienceMessage(n) : marks.clearMessage(n); });
            break;
        default:
            break;
        }
        if (dot == nullptr) break;
        rest = dot + 1;
    }
}
