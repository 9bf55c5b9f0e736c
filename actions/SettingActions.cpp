/*
 * Serves a range of action ids that read or write settings: registers, flags, waits, movie
 * options, and the bindings of flicks and long pushes. row() searches one table, in which short
 * actions are lambdas and longer ones are members of SettingActions. The ids from 200 that only
 * read share one template, which takes the value from queryValue and writes it through `out`. The
 * answer is kDone, except that 300 to 303 answer kActionReport when p2 is 1. What is set lives in
 * the system, its viewport or the holder, so the functions here can be called in any order.
 */
#include "actions/ActionFlagBits.h"
#include "actions/SettingActions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <iterator>
#include <set>

#include "adv/state/LocalHolder.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

using action_flag_bits::kLocalAALog;
using action_flag_bits::kLocalQuickLog;
using action_flag_bits::kLocalAlwaysHQ;
using action_flag_bits::kLocalChangeLR;
using action_flag_bits::kLocalUpdate;
using action_flag_bits::kLocalThroughVoice;
using action_flag_bits::kSystemReleaseOnMovie;
using action_flag_bits::kSystemWideVoiceOff;
using action_flag_bits::kSystemAutoMoveCursor;
using action_flag_bits::kSystemSaveLayer;
using action_flag_bits::kSystemFlick;
using action_flag_bits::kSystemLongPush;
using action_flag_bits::kSystemKeepDeviceOnMovie;

using Row = SystemServices::ActionRow;
constexpr int kDone = PelorinSystem::kActionNothing;

// System registers of the settings these actions read and write.
constexpr int kRegTimeEnterCharacter = 17;  // 17 to 22: the transition times
// Only read here, by query 226, which tests the bits of kSkipKindBits.
constexpr int kRegSkip = UxAdvSystem::kRegSkipMode;
constexpr std::int32_t kSkipKindBits = 0xF0;
constexpr int kRegMessageColors = 23;
// The read colour takes bits 8 to 10 of the register, three bits wide as kColorMask says.
constexpr int kReadColorShift = 8;
constexpr std::int32_t kColorMask = 0x7;
constexpr int kRegMessageWait = 5;  // a local system register
// String registers of the saved layers: their text, and what to save.
constexpr int kTregSavedLayers = 208;
constexpr int kTregLayersToSave = 209;
// The effect mask of ordinary sound effects.
constexpr int kPlainEffects = UxAdvSystem::kPlainEffectKind;

// Only exactly 1 asks for the report; any other value answers kDone.
int reportWhen(int p2) { return p2 == 1 ? PelorinSystem::kActionReport : kDone; }

// The conversions below calculate in 64 bits; a result outside int is held at the nearest limit
// where a plain cast would change its value.
int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// The switches of flicks and long pushes, the long push's time when none
// is given, the long pushes' numbers by 156's p1, and the parameter
// separator of the bindings 156 and 157 define.
constexpr int kDefaultLongPushTime = 1000;
constexpr int kLongPushNumbers[] = {1, 2, 4};
constexpr char kBindingSeparator[] = ".";

// -1 toggles the flag, 0 clears it, 1 sets it; any other value leaves it.
void switchFlagBySetting(PelorinSystem& s, int flag, int value) {
    if (value == -1)
        s.setSystemFlag(flag, !s.checkSystemFlag(flag));
    else if (value == 0 || value == 1)
        s.setSystemFlag(flag, value == 1);
}

// The action of a binding 156 or 157 defines: id p2, parameters from s0.
PelorinAction bindingAction(const PelorinActionParams& p) {
    PelorinAction a;
    a.setFromString(p.p2, p.s0, kBindingSeparator);
    return a;
}

// p0 below 0 toggles the flag, 0 clears it, above 0 sets it.
void switchSystemFlag(PelorinSystem& s, int flag, int p0) {
    // Unlike switchFlagBySetting, no value leaves the flag alone: -5 toggles it and 7 sets it.
    s.setSystemFlag(flag, p0 < 0 ? !s.checkSystemFlag(flag) : p0 > 0);
}

void setLocalFlagWhenChanged(PelorinSystem& s, int flag, bool on) {
    // Setting the value a flag already has makes no call, so repeating 198, 199 or 339 does not
    // write again.
    if (s.checkLocalFlag(flag) != on) s.setLocalFlag(flag, on, true);
}

// A row's function receives the system and the parameters but not its id, so each id gets its own
// instance that carries the number. Without `out` the value is not even read.
template <int Id>
int query(PelorinSystem& s, PelorinActionParams* p) {
    if (p->out != nullptr) *p->out = SettingActions::queryValue(s, Id, *p);
    return kDone;
}

// The register is fixed by the template argument for the same reason. Rows 306 to 311 write
// registers 17 to 22, the ones queries 200 to 205 read back: 308 writes 19 and 202 returns it.
template <int Register>
int setSysreg(PelorinSystem& s, PelorinActionParams* p) {
    s.sreg(Register, p->p0);
    return kDone;
}

// The number of registers of each kind the range of action 346 may walk.
int scenarioRegisterCount(PelorinSystem& s) { return s.scenarioPtr()->getReg().getCount(); }
int stringRegisterCount(PelorinSystem& s) { return s.scenarioPtr()->getStrReg().getCount(); }
int localRegisterCount(PelorinSystem& s) {
    // Local registers are the system registers from the base to the end: 100 registers with a base
    // of 60 leave 40. A base past the end counts as none and not as a negative number.
    return std::max(0, s.scenarioPtr()->getSysReg().getCount() - s.sreg(UxAdvSystem::kRegLocalBase));
}

struct SettingRow {
    int id;
    Row row;
};

// The order of the rows is free, since row() compares each id in turn, but an id must appear only
// once because the first match wins.
const SettingRow kSettingRows[] = {
    {200, &query<200>}, {201, &query<201>}, {202, &query<202>}, {203, &query<203>}, {204, &query<204>},
    {205, &query<205>}, {206, &query<206>}, {207, &query<207>}, {208, &query<208>}, {209, &query<209>},
    {210, &query<210>}, {211, &query<211>}, {212, &query<212>}, {213, &query<213>}, {214, &query<214>},
    {215, &query<215>}, {216, &query<216>}, {217, &query<217>}, {218, &query<218>}, {219, &query<219>},
    {220, &query<220>}, {221, &query<221>}, {222, &query<222>}, {223, &query<223>}, {224, &query<224>},
    {226, &query<226>},
    {156, &SettingActions::action156},
    {157, &SettingActions::action157},
    {198, [](PelorinSystem& s, PelorinActionParams*) {
         setLocalFlagWhenChanged(s, kLocalThroughVoice, true);
         return kDone;
     }},
    {199, [](PelorinSystem& s, PelorinActionParams*) {
         setLocalFlagWhenChanged(s, kLocalThroughVoice, false);
         return kDone;
     }},
    {247, [](PelorinSystem& s, PelorinActionParams* p) {
         // p0 0 passes true and any other value false. The casts make a negative p1 or p2 a large
         // unsigned number.
         s.setSystemAutoMessage(p->p0 == 0, static_cast<pf::ULONG>(p->p1), static_cast<pf::ULONG>(p->p2));
         return kDone;
     }},
    {270, [](PelorinSystem& s, PelorinActionParams* p) {
         // -1 toggles and 1 sets; any other value, 2 included, clears the flag.
         s.setLocalFlag(kLocalUpdate, p->p0 == -1 ? !s.checkLocalFlag(kLocalUpdate) : p->p0 == 1, true);
         return kDone;
     }},
    {298, &SettingActions::action298},
    {299, &SettingActions::action299},
    {300, &SettingActions::action300},
    {301, [](PelorinSystem& s, PelorinActionParams* p) {
         s.sreg(p->p0, p->p1);
         return reportWhen(p->p2);
     }},
    {302, [](PelorinSystem& s, PelorinActionParams* p) {
         s.treg(p->p0, p->s0);
         return reportWhen(p->p2);
     }},
    {303, [](PelorinSystem& s, PelorinActionParams* p) {
         s.loc_sreg(p->p0, p->p1);
         return reportWhen(p->p2);
     }},
    {304, [](PelorinSystem& s, PelorinActionParams* p) {
         // The message wait is a local register, so it is written through loc_sreg and not through
         // sreg like the transition times below.
         s.loc_sreg(kRegMessageWait, p->p0);
         return kDone;
     }},
    {306, &setSysreg<kRegTimeEnterCharacter>},
    {307, &setSysreg<kRegTimeEnterCharacter + 1>},
    {308, &setSysreg<kRegTimeEnterCharacter + 2>},
    {309, &setSysreg<kRegTimeEnterCharacter + 3>},
    {310, &setSysreg<kRegTimeEnterCharacter + 4>},
    {311, &setSysreg<kRegTimeEnterCharacter + 5>},
    {312, [](PelorinSystem& s, PelorinActionParams* p) {
         s.setAutoMessageWait(p->p0, -1, false);
         return kDone;
     }},
    {313, [](PelorinSystem& s, PelorinActionParams* p) {
         s.setAutoMessageWait(-1, p->p0, false);
         return kDone;
     }},
    {328, [](PelorinSystem& s, PelorinActionParams* p) {
         // Each flag is set only by exactly 1 and cleared by any other value, so both are written
         // on every call.
         s.setSystemFlag(kSystemReleaseOnMovie, p->p0 == 1);
         s.setSystemFlag(kSystemKeepDeviceOnMovie, p->p1 == 1);
         return kDone;
     }},
    {329, [](PelorinSystem& s, PelorinActionParams* p) {
         // Only the low four bits are used: 0x12 chooses quality 2.
         s.qualityMovie(p->p0 & 0xF);
         return kDone;
     }},
    {330, [](PelorinSystem& s, PelorinActionParams* p) {
         // Replaces the low 12 bits and keeps the others: 0x5123 with p0 0x456 becomes 0x5456.
         s.sreg(UxAdvSystem::kRegMovie, (s.sreg(UxAdvSystem::kRegMovie) & ~0xFFF) | (p->p0 & 0xFFF));
         return kDone;
     }},
    {335, [](PelorinSystem& s, PelorinActionParams* p) {
         switchSystemFlag(s, kSystemAutoMoveCursor, p->p0);
         return kDone;
     }},
    {339, &SettingActions::action339},
    {340, [](PelorinSystem& s, PelorinActionParams* p) {
         s.setLocalFlag(p->p0, p->p1 != 0, true);
         return kDone;
     }},
    {341, [](PelorinSystem& s, PelorinActionParams* p) {
         // Here -1 toggles, 0 clears and any other value sets. Action 340 has no toggle: there -1
         // sets the local flag like any non-zero value.
         s.setSystemFlag(p->p0, p->p1 == -1 ? !s.checkSystemFlag(p->p0) : p->p1 != 0);
         return kDone;
     }},
    {346, &SettingActions::action346},
    {348, [](PelorinSystem& s, PelorinActionParams* p) {
         // The old colour is cleared before the new one is merged in, or their bits would mix. A
         // register of 0x1203 with p0 5 becomes 0x1003 and then 0x1503. Bits of p0 above the low
         // three are dropped.
         const std::int32_t others = s.sreg(kRegMessageColors) & ~(kColorMask << kReadColorShift);
         s.sreg(kRegMessageColors, others | ((p->p0 & kColorMask) << kReadColorShift));
         return kDone;
     }},
    {360, &SettingActions::action360},
};

}  // namespace

SystemServices::ActionRow SettingActions::row(int id) {
    for (const SettingRow& entry : kSettingRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

int SettingActions::queryValue(PelorinSystem& s, int id, const PelorinActionParams& p) {
    // The ids follow the order of the registers, so the offset from 200 picks the register: 203
    // reads 20.
    if (id >= 200 && id <= 205) return s.sreg(kRegTimeEnterCharacter + id - 200);
    // The volume is in the upper 16 bits of its register: 0x00640000 answers 100. The three
    // registers must stay adjacent, from kRegMusicVolume on.
    if (id >= 208 && id <= 210) return s.sreg(UxAdvSystem::kRegMusicVolume + id - 208) >> 16;
    switch (id) {
        case 206: return s.sreg(UxAdvSystem::kRegMinWait);
        case 207: return s.sreg(UxAdvSystem::kRegCharWait);
        case 211: return s.get_voice_volume(p.p0);
        case 212: return s.isMuteMusic() ? 1 : 0;
        case 213: return s.isMuteEnv() ? 1 : 0;
        case 214: return s.isMuteEffect(kPlainEffects) ? 1 : 0;
        case 215: return s.isMuteVoice(p.p0) ? 1 : 0;
        case 216: return s.checkSystemFlag(kSystemReleaseOnMovie) ? 1 : 0;
        case 217: return s.qualityMovie();
        case 218: return s.volumeMovie();
        case 219: return s.isFullScreen() ? 1 : 0;
        case 220: return s.checkLocalFlag(kLocalAALog) ? 1 : 0;
        case 221: return s.checkLocalFlag(kLocalQuickLog) ? 1 : 0;
        case 222: return s.checkLocalFlag(kLocalAlwaysHQ) ? 1 : 0;
        case 223: return s.checkLocalFlag(kLocalChangeLR) ? 1 : 0;
        // The flag means off while the answer means on, so the two are opposite.
        case 224: return s.checkSystemFlag(kSystemWideVoiceOff) ? 0 : 1;
        // Answers 1 when none of bits 4 to 7 is set; other bits of the register do not matter.
        case 226: return (s.sreg(kRegSkip) & kSkipKindBits) == 0 ? 1 : 0;
        default: return 0;
    }
}

// Maps position p0 on a track from p2 to p3 to a value from 0 to p1: 30 on a track from 10 to 50
// with p1 100 gives 20 * 100 / 40 = 50. A track running downwards works too, as both differences
// change sign. Fractions are cut toward zero.
int SettingActions::sliderToValue(int p0, int p1, int p2, int p3) {
    // A track without length would divide by zero.
    if (p2 == p3) return 0;
    // Widened before subtracting, so that neither the difference nor the product below can
    // overflow.
    const long long span = static_cast<long long>(p3) - p2;
    return clampToInt((static_cast<long long>(p0) - p2) * p1 / span);
}

// The way back from a value p0 out of p1 to a position between p2 and p3, rounded up. 1 of 3 on a
// track from 0 to 100 gives 34, which sliderToValue turns back into 1, while 33 would come back as
// 0.
int SettingActions::valueToRange(int p0, int p1, int p2, int p3) {
    // A p1 of 0 would divide by zero and yields the far end p3; so does the full value, without
    // calculation.
    if (p1 == 0 || p1 == p0) return p3;
    const long long q = static_cast<long long>(p0) * (static_cast<long long>(p3) - p2);
    long long quotient = q / p1;
    // Division truncates toward zero: a remainder of a positive quotient
    // rounds it up by one, a negative one is already rounded up.
    if (q % p1 != 0 && (q < 0) == (p1 < 0)) ++quotient;
    // The sum is still 64 bits wide, so it is cut to int only here.
    return clampToInt(p2 + quotient);
}

int SettingActions::action298(PelorinSystem& /*system*/, PelorinActionParams* p) {
    if (p->out != nullptr) *p->out = sliderToValue(p->p0, p->p1, p->p2, p->p3);
    return kDone;
}

int SettingActions::action299(PelorinSystem& /*system*/, PelorinActionParams* p) {
    if (p->out != nullptr) *p->out = valueToRange(p->p0, p->p1, p->p2, p->p3);
    return kDone;
}

int SettingActions::action300(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 >= 0) {
        s.reg(p->p0, p->p1);
    } else if (p->p0 == -1) {
        std::set<int> registers;
        // For -1, s0 lists the registers, separated by ".", and the limits passed along are the
        // first and last scenario register. Collecting them in a set writes each register once.
        s.action_strAreaSplitter(0, registers, p->s0, ".", 0, scenarioRegisterCount(s) - 1);
        for (int n : registers) s.reg(n, p->p1);
    }
    // Reached for every p0: a value below -1 writes nothing but still reports when p2 is 1.
    return reportWhen(p->p2);
}

int SettingActions::action339(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 == 0) {
        // The flag is saved before it is changed, in the coding p1 uses: 0 for on, 1 for off. A p1
        // other than 0 or 1 saves and changes nothing.
        s.setSavedQuickLog(s.checkLocalFlag(kLocalQuickLog) ? 0 : 1);
        if (p->p1 == 0) setLocalFlagWhenChanged(s, kLocalQuickLog, true);
        if (p->p1 == 1) setLocalFlagWhenChanged(s, kLocalQuickLog, false);
    } else if (p->p0 == 1) {
        const int saved = s.savedQuickLog();
        // Restores by the same coding; a saved value other than 0 or 1 leaves the flag as it is.
        if (saved == 0) setLocalFlagWhenChanged(s, kLocalQuickLog, true);
        if (saved == 1) setLocalFlagWhenChanged(s, kLocalQuickLog, false);
        // The restore uses up the saved value, leaving the marker for none in its place.
        s.setSavedQuickLog(PelorinSystem::kNoSavedQuickLog);
    }
    return kDone;
}

int SettingActions::action346(PelorinSystem& s, PelorinActionParams* p) {
    int count = 0;
    // Kinds 0 to 2 clear registers, 16 to 18 fill the same kinds with p3 or s0. Other kinds return
    // before any register is touched.
    switch (p->p0) {
        case 0: case 16: count = scenarioRegisterCount(s); break;
        case 1: case 17: count = stringRegisterCount(s); break;
        case 2: case 18: count = localRegisterCount(s); break;
        default: return kDone;
    }
    // The range is cut to the registers of the kind before it is walked.
    const int low = std::max(std::min(p->p1, p->p2), 0);
    // The ends may come in either order: 8 and 3 with a count of 6 walk 3 to 5. Without registers
    // `high` is -1 and the loop does not run.
    const int high = std::min(std::max(p->p1, p->p2), count - 1);
    for (int n = low; n <= high; ++n) {
        switch (p->p0) {
            case 0: s.reg(n, 0); break;
            case 1: s.treg(n, nullptr); break;
            case 2: s.loc_sreg(n, 0); break;
            case 16:
                s.reg(n, p->p3);
                // Filling scenario registers also updates the holder, when there is one, so that
                // it has the same values; clearing with kind 0 does not.
                if (p->holder != nullptr) p->holder->setReg(n, p->p3);
                break;
            case 17: s.treg(n, p->s0); break;
            // Only kind 18 can arrive here, as the first switch has returned for unknown kinds.
            default: s.loc_sreg(n, p->p3); break;
        }
    }
    return kDone;
}

int SettingActions::action360(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 == 0) {
        s.setSystemFlag(kSystemSaveLayer, false);
        s.treg(kTregLayersToSave, nullptr);
    } else if (p->p0 == 1) {
        s.setSystemFlag(kSystemSaveLayer, true);
        s.treg(kTregLayersToSave, p->s0);
    }
    // The saved text is dropped for every p0, even one that changes neither the flag nor the list,
    // so text saved under an earlier list does not remain.
    s.treg(kTregSavedLayers, nullptr);
    return kDone;
}

int SettingActions::action156(PelorinSystem& s, PelorinActionParams* p) {
    switch (p->p0) {
    case 0:
        // The time is kept by the viewport, so without a view or viewport it is not stored. A p1
        // of 0 stands for the default of 1000.
        if (s.view() != nullptr && s.view()->getViewport() != nullptr)
            s.view()->getViewport()->setLongPressTime(p->p1 != 0 ? p->p1 : kDefaultLongPushTime);
        break;
    case 1:
        // p1 is an index into the table: 0, 1 and 2 bind long pushes 1, 2 and 4. Any other p1
        // binds nothing.
        if (p->p1 >= 0 && p->p1 < static_cast<int>(std::size(kLongPushNumbers)))
            s.setLongPushAction(kLongPushNumbers[p->p1], static_cast<std::uint32_t>(p->p3), bindingAction(*p));
        break;
    case 2:
        switchFlagBySetting(s, kSystemLongPush, p->p1);
        break;
    default:
        break;
    }
    return kDone;
}

int SettingActions::action157(PelorinSystem& s, PelorinActionParams* p) {
    switch (p->p0) {
    case 0:
        // p1 is also the flick's sound (kept; no flick plays it).
        if (p->p1 >= -1) s.setFlickSound(p->p1);
        // A length below 1 keeps the present one, so the sound can be set alone; likewise a p1
        // below -1 keeps the sound.
        if (p->p2 >= 1) s.setFlickLength(p->p2);
        break;
    case 1:
        // p1 is passed on directly, without a table like the one 156 uses for its numbers.
        s.setFlickAction(p->p1, static_cast<std::uint32_t>(p->p3), bindingAction(*p));
        break;
    case 2:
        switchFlagBySetting(s, kSystemFlick, p->p1);
        // Bit 0 of p2 applies the same setting to long pushes. With -1 each flag toggles from its
        // own value, so two flags that differed still differ afterwards.
        if ((p->p2 & 0x1) != 0) switchFlagBySetting(s, kSystemLongPush, p->p1);
        break;
    default:
        break;
    }
    return kDone;
}
