/*
 * Runs the rows that switch play modes and player settings. row() finds an id's function in
 * kModeRows, and the system state decides which way a toggle goes. Auto and skip changes meet in
 * switchAuto and switchSkip, which use the on-screen panel if it is created and the system
 * otherwise; turning one on from these rows also turns the other off. The rows keep no state of
 * their own: it lives in the system's registers, flags and scheduler. The result matters as much
 * as the effect, since several rows answer kActionBranch when the caller's flags have bit 0 and a
 * mode was just switched on.
 */
#include "actions/ActionFlagBits.h"
#include "actions/ModeActions.h"

#include <memory>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

using action_flag_bits::kLocalAALog;
using action_flag_bits::kLocalQuickLog;
using action_flag_bits::kLocalAlwaysHQ;
using action_flag_bits::kLocalChangeLR;
using action_flag_bits::kLocalThroughVoice;
using action_flag_bits::kSystemAutoMoveCursor;
using action_flag_bits::kSystemGameCursor;
using action_flag_bits::kSystemFlick;
using action_flag_bits::kSystemLongPush;

using Row = SystemServices::ActionRow;
constexpr int kModeDone = PelorinSystem::kActionNothing;

// The system sound slots of the mode switches.
constexpr int kSoundSkipOn = 15;
constexpr int kSoundSkipOff = 16;
constexpr int kSoundAutoOn = 17;
constexpr int kSoundAutoOff = 18;
// Negative on purpose: SwitchSound creates its guard only for slots from 0 up, so this value makes
// the same switch silently.
constexpr int kNoSound = -1;
// The skip run bits and the default skip mode (16: forced) of system
// register 10; setDefaultSkipMode's modes.
constexpr int kSkipRunBits = 0xF;
// Compared after masking with kDefaultSkipBits, so the run bits below do not matter: 0x13 is a
// forced default with skip running, 0x10 the same default with skip stopped.
constexpr int kDefaultSkipForced = 0x10;
constexpr int kDefaultSkipBits = 0xF0;
constexpr int kSkipUnreadOnly = 1;
constexpr int kSkipForced = 2;
// The waiting indicator's layer and delay.
constexpr int kDelayNotifyLayer = PelorinSystem::kLayerDelayNotify;
constexpr int kDelayNotifyTime = 500;
// 151's request bits: saving, forbid saving, loading, forbid loading, show
// on the controls.
constexpr int kRequestSave = 0x3;
// The forbid bit is the upper bit of its two-bit field, so it wins when both are set: 0x3 forbids
// saving, 0x1 allows it, and 0x0 leaves the permission alone. The loading field works the same way
// four bits higher.
constexpr int kRequestForbidSave = 0x2;
constexpr int kRequestLoad = 0x30;
constexpr int kRequestForbidLoad = 0x20;
constexpr int kRequestShow = 0x8000;
constexpr int kRequestForbidBoth = 0x22;
constexpr int kRequestAllowBoth = 0x11;
// 164 and 166: the mode in the low four bits; bit 7 plays the sound in
// mode 1.
constexpr int kModeBits = 0xF;
constexpr int kModeSoundBit = 0x80;

// Only the low four bits count; a register of 0x10 holds a default mode but no running skip, so
// this is false.
bool isSkipRunning(PelorinSystem& s) { return (s.sreg(UxAdvSystem::kRegSkipMode) & kSkipRunBits) != 0; }

// The panel when it is present; the switches go through it so that its
// skip and auto controls follow.
SystemServices::LocalCtrl* createdCtrl(PelorinSystem& s) {
    SystemServices::LocalCtrl* ctrl = s.localCtrl();
    return ctrl != nullptr && ctrl->isCreated() ? ctrl : nullptr;
}

// Auto and skip on or off: through the panel when there is one, else on
// the system itself, so that a game without on-screen controls still
// switches.
void switchAuto(PelorinSystem& s, bool on, bool redraw) {
    // The redraw choice reaches only the panel; the system call has no use for it.
    if (SystemServices::LocalCtrl* ctrl = createdCtrl(s))
        ctrl->cnAuto(on ? 1 : 0, redraw);
    else
        s.setAutoMessage(on ? 1 : 0, false);
}
void switchSkip(PelorinSystem& s, bool on, bool redraw) {
    if (SystemServices::LocalCtrl* ctrl = createdCtrl(s))
        ctrl->cnSkip(on ? 1 : 0, redraw);
    else
        s.setMessageSkip(on ? -1 : 0);
}

// A system sound slot played on the effect channel for the length of a
// switch, waited for at its end (no sound: nothing).
class SwitchSound {
public:
    SwitchSound(PelorinSystem& s, int slot) {
        if (slot >= 0) guard_ = std::make_unique<UxSystemSEGuard>(s, s.getSystemSE(slot), true);
    }
    void finish() {
        if (guard_ != nullptr) guard_->finish();
    }

private:
    std::unique_ptr<UxSystemSEGuard> guard_;
};

// Auto on also stops skip, while auto off leaves skip as it is. Both changes happen before
// finish(), so the modes are already settled while the sound is waited for.
void autoWithSound(PelorinSystem& s, bool on, int slot) {
    SwitchSound sound(s, slot);
    switchAuto(s, on, false);
    if (on) switchSkip(s, false, false);
    sound.finish();
}
// The mirror of autoWithSound: skip on stops auto, skip off leaves auto alone.
void skipWithSound(PelorinSystem& s, bool on, int slot) {
    SwitchSound sound(s, slot);
    switchSkip(s, on, false);
    if (on) switchAuto(s, false, false);
    sound.finish();
}

// Bit 0 of the caller's flags decides whether switching a mode on answers kActionBranch instead of
// the plain result.
bool endsWait(const PelorinActionParams* p) { return (p->flags & 1) != 0; }

// A condition of s0 (none when empty, "*" or "NULL") read with the holder,
// or with a temporary one.
bool conditionHolds(PelorinSystem& s, const PelorinActionParams* p) {
    const FCString condition(p->s0 != nullptr ? p->s0 : "");
    if (condition.isEmpty() || condition == "*" || condition == "NULL") return true;
    if (p->holder != nullptr) return s.liteCheckConditionEngine(condition, *p->holder);
    // Lives only for this one check, for callers that bring no holder.
    LocalHolder temporary(s, false);
    return s.liteCheckConditionEngine(condition, temporary);
}

template <int Control>
int openControlProperties(PelorinSystem& s, PelorinActionParams*) {
    s.skipCancel();
    s.autoCancel();
    return Control;
}

template <int Flag>
int toggleLocalFlag(PelorinSystem& s, PelorinActionParams*) {
    s.setLocalFlag(Flag, !s.checkLocalFlag(Flag), true);
    return kModeDone;
}

template <int Flag, bool On>
int setLocalFlagOnce(PelorinSystem& s, PelorinActionParams*) {
    if (s.checkLocalFlag(Flag) != On) s.setLocalFlag(Flag, On, true);
    return kModeDone;
}

template <int Mode>
int defaultSkipMode(PelorinSystem& s, PelorinActionParams*) {
    s.setDefaultSkipMode(Mode);
    return kModeDone;
}

int toggleScreen(PelorinSystem& s, PelorinActionParams*) {
    if (s.isFullScreen())
        s.windowViewRequest();
    else
        s.fullScreenViewRequest();
    return kModeDone;
}

// The mode is read from the register rather than remembered: with 0x10 in the default bits the
// next mode is unread only, and with anything else there it is forced.
int toggleDefaultSkip(PelorinSystem& s, PelorinActionParams*) {
    const bool forced = (s.sreg(UxAdvSystem::kRegSkipMode) & kDefaultSkipBits) == kDefaultSkipForced;
    s.setDefaultSkipMode(forced ? kSkipUnreadOnly : kSkipForced);
    return kModeDone;
}

// The system flag tells which cursor is in use and is changed together with it. Switching back on
// takes the file name from the text register at that moment; an empty name passes null, yet the
// flag is still set.
int toggleCursor(PelorinSystem& s, PelorinActionParams*) {
    if (s.checkSystemFlag(kSystemGameCursor)) {
        s.setMouseCursor(nullptr);
        s.setSystemFlag(kSystemGameCursor, false);
        return kModeDone;
    }
    const FCString& file = s.treg(PelorinSystem::kTregCursor);
    s.setMouseCursor(file.isEmpty() ? nullptr : file.getText());
    s.setSystemFlag(kSystemGameCursor, true);
    return kModeDone;
}

// p0 selects which inputs are touched and p1 gives the new state for both: p0 3 with p1 0 turns
// off flicks and long presses, while p0 1 leaves long presses as they were.
int switchInputs(PelorinSystem& s, PelorinActionParams* p) {
    const bool on = p->p1 != 0;
    if ((p->p0 & 1) != 0) s.setSystemFlag(kSystemFlick, on);
    if ((p->p0 & 2) != 0) s.setSystemFlag(kSystemLongPush, on);
    return kModeDone;
}

// Searched from the top, so the first row with an id wins. The pairs 171 to 176 go on, then off,
// but 177 clears its flag and 178 sets it; keep that order when adding rows.
const struct ModeRow {
    int id;
    Row row;
} kModeRows[] = {
    {130, &openControlProperties<0>}, {131, &openControlProperties<1>}, {132, &openControlProperties<2>},
    {133, &openControlProperties<3>}, {134, &openControlProperties<4>}, {135, &openControlProperties<5>},
    {136, &openControlProperties<6>}, {137, &openControlProperties<7>},
    {142, &toggleScreen},
    {143, &ModeActions::action143},
    {144, &ModeActions::action144},
    {145, &toggleDefaultSkip},
    {146, &toggleLocalFlag<kLocalAALog>},
    {147, &toggleLocalFlag<kLocalQuickLog>},
    {148, &toggleLocalFlag<kLocalAlwaysHQ>},
    {149, &toggleLocalFlag<kLocalChangeLR>},
    {150, &ModeActions::action150},
    {151, &ModeActions::action151},
    {152, &toggleLocalFlag<kLocalThroughVoice>},
    {153, &toggleCursor},
    {154, [](PelorinSystem& s, PelorinActionParams*) {
         s.setSystemFlag(kSystemAutoMoveCursor, !s.checkSystemFlag(kSystemAutoMoveCursor));
         return kModeDone;
     }},
    {155, &switchInputs},
    {159, [](PelorinSystem& s, PelorinActionParams*) {
         s.enterDelayNotify(kDelayNotifyLayer, kDelayNotifyTime);
         return kModeDone;
     }},
    {160, [](PelorinSystem& s, PelorinActionParams*) {
         s.leaveDelayNotify(false);
         return kModeDone;
     }},
    {161, [](PelorinSystem& s, PelorinActionParams*) {
         s.flushSysreg();
         return kModeDone;
     }},
    {162, [](PelorinSystem& s, PelorinActionParams*) {
         s.invisibleWindow(0, 0);
         return kModeDone;
     }},
    {163, &ModeActions::action163},
    {164, &ModeActions::action164},
    {165, &ModeActions::action165},
    {166, &ModeActions::action166},
    {167, &defaultSkipMode<kSkipUnreadOnly>},
    {168, &defaultSkipMode<kSkipForced>},
    {169, [](PelorinSystem& s, PelorinActionParams*) {
         if (!s.isFullScreen()) s.fullScreenViewRequest();
         return kModeDone;
     }},
    {170, [](PelorinSystem& s, PelorinActionParams*) {
         if (s.isFullScreen()) s.windowViewRequest();
         return kModeDone;
     }},
    {171, &setLocalFlagOnce<kLocalAALog, true>},
    {172, &setLocalFlagOnce<kLocalAALog, false>},
    {173, &setLocalFlagOnce<kLocalQuickLog, true>},
    {174, &setLocalFlagOnce<kLocalQuickLog, false>},
    {175, &setLocalFlagOnce<kLocalAlwaysHQ, true>},
    {176, &setLocalFlagOnce<kLocalAlwaysHQ, false>},
    {177, &setLocalFlagOnce<kLocalChangeLR, false>},
    {178, &setLocalFlagOnce<kLocalChangeLR, true>},
    {179, [](PelorinSystem& s, PelorinActionParams*) {
         s.restart();
         // A restart is reported as a load, not as the done value the neighbouring rows give.
         return PelorinSystem::kActionLoaded;
     }},
};

// The window that shows the main viewport; null without one.
pf::HWND modeDisplayWindow(PelorinSystem& s) {
    // Both the view and its viewport may be missing, and each is checked before use.
    FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

}  // namespace

SystemServices::ActionRow ModeActions::row(int id) {
    for (const ModeRow& entry : kModeRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

// For p0 -1 the script supplies the bits itself: p1 0x8002 forbids saving, leaves loading alone
// and updates the controls. The two fixed words lack 0x8000, so they change the permissions
// without touching the controls.
int ModeActions::permissionRequest(int p0, int p1) {
    if (p0 == 1) return kRequestForbidBoth;
    if (p0 == -1) return p1 & 0xFFFF;
    return kRequestAllowBoth;
}

int ModeActions::action143(PelorinSystem& s, PelorinActionParams* p) {
    // Switching off never ends the wait, whatever the flags say; only switching on can answer
    // kActionBranch.
    if (s.isAutoMessage()) {
        autoWithSound(s, false, kSoundAutoOff);
        return kModeDone;
    }
    autoWithSound(s, true, kSoundAutoOn);
    return endsWait(p) ? PelorinSystem::kActionBranch : kModeDone;
}

int ModeActions::action144(PelorinSystem& s, PelorinActionParams* p) {
    if (isSkipRunning(s)) {
        skipWithSound(s, false, kSoundSkipOff);
        return kModeDone;
    }
    skipWithSound(s, true, kSoundSkipOn);
    if (!endsWait(p)) return kModeDone;
    // Reached only when the wait is about to end, and after skipWithSound has finished its sound;
    // the calling thread sleeps for kSkipStartPause before the branch is reported.
    pf::Sleep(kSkipStartPause);
    return PelorinSystem::kActionBranch;
}

// One action both starts and stops: a running recording is stopped, otherwise the setup dialog
// decides. With p0 1 auto follows the recording, going off before recStop and on after recStart.
// Every path without a fresh switch to auto answers kActionNothing2, including a dialog that is
// not confirmed.
int ModeActions::action150(PelorinSystem& s, PelorinActionParams* p) {
    UxAsyncSubsystem& scheduler = s.asyncSubsystem();
    if (!scheduler.isRecodeMode()) return PelorinSystem::kActionNothing2;
    if (scheduler.isRec()) {
        if (p->p0 == 1 && s.isAutoMessage()) switchAuto(s, false, false);
        scheduler.recStop();
        return PelorinSystem::kActionNothing2;
    }
    // The procedure takes the dialog object and finds the system in it.
    FCDialog dialog(PelorinSystem::kRecSetupTemplate, 0);
    dialog.setup(modeDisplayWindow(s), &PelorinSystem::PrepareRecProc, &s);
    if (dialog.doModal() != pf::IDOK) return PelorinSystem::kActionNothing2;
    scheduler.recStart();
    // If auto is already on there is nothing to switch, so the wait is not ended even when the
    // flags ask for it.
    if (p->p0 != 1 || s.isAutoMessage()) return PelorinSystem::kActionNothing2;
    switchAuto(s, true, false);
    switchSkip(s, false, false);
    return endsWait(p) ? PelorinSystem::kActionBranch : PelorinSystem::kActionNothing2;
}

int ModeActions::action151(PelorinSystem& s, PelorinActionParams* p) {
    const int request = permissionRequest(p->p0, p->p1);
    const bool show = (request & kRequestShow) != 0;
    // Stays null unless the request asks for the controls to be updated, so the tests below also
    // cover a system without a panel.
    SystemServices::LocalCtrl* ctrl = show ? s.localCtrl() : nullptr;
    const bool forbidSave = (request & kRequestForbidSave) != 0;
    // Two conditions must hold: the request has to mention saving, and the permission has to
    // differ from the current one. A repeated request therefore changes neither the permission nor
    // the control. Loading is handled separately in the same way.
    if ((request & kRequestSave) != 0 && forbidSave != s.isInvalidSave()) {
        s.setInvalidSave(forbidSave);
        if (ctrl != nullptr) forbidSave ? ctrl->disableSaveControl() : ctrl->enableSaveControl();
    }
    const bool forbidLoad = (request & kRequestForbidLoad) != 0;
    if ((request & kRequestLoad) != 0 && forbidLoad != s.isInvalidLoad()) {
        s.setInvalidLoad(forbidLoad);
        if (ctrl != nullptr) forbidLoad ? ctrl->disableLoadControl() : ctrl->enableLoadControl();
    }
    return PelorinSystem::kActionNothing2;
}

int ModeActions::action163(PelorinSystem& s, PelorinActionParams* p) {
    const bool wasOn = s.isAutoMessage();
    if (p->p0 == 1) {
        // The earlier state is stored before the early return, so the script gets 1 when auto was
        // already on and 0 when this call turns it on.
        if (p->holder != nullptr) p->holder->setReg(p->p1, wasOn ? 1 : 0);
        if (wasOn) return kModeDone;
        switchSkip(s, false, false);
        switchAuto(s, true, false);
        return endsWait(p) ? PelorinSystem::kActionBranch : kModeDone;
    }
    if (wasOn) return kModeDone;
    // Outside p0 1, p1 is not used and the switch is accompanied by a sound.
    SwitchSound sound(s, kSoundAutoOn);
    switchSkip(s, false, false);
    switchAuto(s, true, false);
    sound.finish();
    return kModeDone + (p->flags & 1);
}

int ModeActions::action164(PelorinSystem& s, PelorinActionParams* p) {
    switch (p->p0 & kModeBits) {
        case 0:
            if (s.isAutoMessage()) autoWithSound(s, false, kSoundAutoOff);
            break;
        case 1:
            if (!conditionHolds(s, p)) break;
            // Mode 1 is silent by default: p0 0x01 stops auto without a sound, while p0 0x81 plays
            // the off sound. Mode 0 plays it without looking at bit 7.
            if (s.isAutoMessage()) autoWithSound(s, false, (p->p0 & kModeSoundBit) != 0 ? kSoundAutoOff : kNoSound);
            break;
        case 2:
            // Unlike modes 0 and 1, this goes through autoCancel and happens only with a created
            // panel.
            if (createdCtrl(s) != nullptr) s.autoCancel();
            break;
        default: break;
    }
    return kModeDone;
}

int ModeActions::action165(PelorinSystem& s, PelorinActionParams* p) {
    if (isSkipRunning(s)) return kModeDone;
    {
        SwitchSound sound(s, kSoundSkipOn);
        switchAuto(s, false, false);
        switchSkip(s, true, false);
        sound.finish();
    }
    if (!endsWait(p)) return kModeDone;
    pf::Sleep(kSkipStartPause);
    return PelorinSystem::kActionBranch;
}

int ModeActions::action166(PelorinSystem& s, PelorinActionParams* p) {
    switch (p->p0 & kModeBits) {
        case 0:
            if (isSkipRunning(s)) skipWithSound(s, false, kSoundSkipOff);
            break;
        case 1:
            if (!conditionHolds(s, p)) break;
            if (isSkipRunning(s)) skipWithSound(s, false, (p->p0 & kModeSoundBit) != 0 ? kSoundSkipOff : kNoSound);
            break;
        // No created panel is needed here, unlike mode 2 of 164.
        case 2: s.skipCancel(); break;
        default: break;
    }
    return kModeDone;
}
