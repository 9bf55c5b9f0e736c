/*
 * Sets up, changes or removes the effect scheduler's movie shifters for one action id. A change
 * reads the shifter's script register through a holder, writes the new value back where needed,
 * shifts the clip and hands it to the scheduler. Removing and changing may then start one
 * follow-up action described in s0; creating cannot, because s0 carries the definition there.
 */
#include "actions/MovieShiftActions.h"

#include <cstring>

#include "adv/state/LocalHolder.h"
#include "effects/AsyncMovieShifter.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCString.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kMovieShiftAction = 290;
// 290's operations.
constexpr int kShifterCreate = 0;
constexpr int kShifterChange = 1;
constexpr int kShifterRemove = 2;
// 290's changes of the register.
constexpr int kChangeOff = 0;
constexpr int kChangeOn = 1;
constexpr int kChangeKeep = 2;
constexpr int kChangeToggle = -1;
// p3: the update mode in bits 0 to 7, the follow-up action with bit 8.
constexpr unsigned kUpdateModeMask = 0xFF;
constexpr unsigned kFollowUp = 0x100;
constexpr char kNoFollowUp[] = "NULL";
constexpr int kFollowUpFields = 6;

// The mode into the shifter's clip, then the clip to its movie.
void updateAndApply(UxAsyncSubsystem& scheduler, AsyncMovieShifter& shifter, int mode) {
    shifter.setSwitch(mode);
    scheduler.controlMovie(shifter.m_index, shifter.m_param, shifter.m_immediate, 0);
}

// The shifter's register changed as `change` asks and its movie
// controlled; nothing for an unknown change or when the register is
// already where the change puts it.
void changeShifter(PelorinSystem& system, LocalHolder& holder, AsyncMovieShifter& shifter, int change,
                   int mode) {
    FCString source(shifter.m_register.getText());
    const int value = system.liteStr2Value(source, holder);
    auto setRegister = [&](int to) {
        // A separate string is passed, so the call does not work on the shifter's own register
        // name.
        FCString target(shifter.m_register.getText());
        system.liteSetRegSub(target, to, holder);
    };
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    switch (change) {
    case kChangeOff:
        if (value == 0) return;
        setRegister(0);
        break;
    case kChangeOn:
        if (value == 1) return;
        setRegister(1);
        shifter.shift(1);
        break;
    case kChangeKeep:
        // The register is only read here. At 0 or below there is no shift, but the movie is still
        // controlled with the update mode.
        if (value > 0) shifter.shift(value);
        break;
    case kChangeToggle: {
        // Any value other than 0 counts as on, so 3 toggles to 0 and not to 1.
        const int now = value == 0 ? 1 : 0;
        setRegister(now);
        if (now > 0) shifter.shift(now);
        break;
    }
    default:
        return;
    }
    updateAndApply(scheduler, shifter, mode);
}

// "id.p0.p1.p2.p3.s0" run as the caller's action.
void runFollowUp(PelorinSystem& system, const PelorinActionParams& params) {
    const char* text = params.s0;
    if (text == nullptr || *text == '\0' || std::strcmp(text, kNoFollowUp) == 0 || std::strchr(text, '*') != nullptr) {
        return;
    }
    FCString all(text);
    FCString fields[kFollowUpFields];
    all.split(fields, kFollowUpFields, ".", true, true, " \t");
    system.action(fields[0].toInt(), static_cast<pf::ULONG>(params.flags), fields[1].toInt(), fields[2].toInt(),
                  fields[3].toInt(), fields[4].toInt(), fields[5].getText(), params.out, params.view,
                  params.holder);
}

}  // namespace

SystemServices::ActionRow MovieShiftActions::row(int id) {
    return id == kMovieShiftAction ? &MovieShiftActions::action290 : nullptr;
}

int MovieShiftActions::action290(PelorinSystem& system, PelorinActionParams* params) {
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    const unsigned p3 = static_cast<unsigned>(params->p3);
    switch (params->p0) {
    case kShifterCreate:
        // s0 is the definition here, never a follow-up.
        scheduler.createMovieShifter(params->p1, params->s0 != nullptr ? params->s0 : "");
        return PelorinSystem::kActionNothing;
    case kShifterRemove:
        // A null definition removes the shifter; creation passes an empty string for a missing s0
        // so that it is not taken for a removal.
        scheduler.createMovieShifter(params->p1, nullptr);
        break;
    case kShifterChange: {
        AsyncMovieShifter shifter;
        // An unknown shifter skips the change only; the follow-up below still runs.
        if (!scheduler.getMovieShifter(params->p1, shifter)) break;
        if (params->holder != nullptr) {
            changeShifter(system, *params->holder, shifter, params->p2, static_cast<int>(p3 & kUpdateModeMask));
        } else {
            LocalHolder own(system, false);
            changeShifter(system, own, shifter, params->p2, static_cast<int>(p3 & kUpdateModeMask));
            // The temporary holder is flushed before it goes out of scope and before any follow-up
            // starts; a holder from the caller is left for the caller.
            own.flushReg();
        }
        break;
    }
    default:
        return PelorinSystem::kActionNothing;
    }
    // Both parts of p3 are independent: 0x102 means update mode 2 with a follow-up, 0x002 the same
    // mode without one.
    if ((p3 & kFollowUp) != 0) runFollowUp(system, *params);
    return PelorinSystem::kActionNothing;
}
