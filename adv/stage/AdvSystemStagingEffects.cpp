// UxAdvSystem's staging effects: the scenario's timed wait, the quakes, the
// slap, the colour plane, the flashbacks and the interval. Each is a short
// sequence over the drawing operations, the sound effects and the
// scheduler's effects.
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "effects/AsyncSeq.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "surface/PixelMix.h"

namespace {

// The quit event is looked at at least this often while a wait sleeps.
constexpr pf::DWORD kStagingSleepSlice = 50;
// The uninterruptible wait: its step, the longest wait slept in one go,
// and the part slept before the steps of a longer one.
constexpr pf::DWORD kStagingHoldStep = 1000;
constexpr pf::DWORD kStagingHoldOnce = 3000;
constexpr pf::DWORD kStagingHoldLead = 2000;
// The interruptible wait's poll steps, below and from 1000 ms on.
constexpr pf::DWORD kStagingPollShort = 50;
constexpr pf::DWORD kStagingPollLong = 100;
constexpr pf::DWORD kStagingPollLongFrom = 1000;
constexpr long long kStagingLongestWait = 0xFFFFFFFE;
// The keys and buttons that cut an interruptible wait short.
constexpr pf::DWORD kStagingSkipKeys = UxAsyncSubsystem::kSkipCtrl | UxAsyncSubsystem::kSkipSpace |
                                       UxAsyncSubsystem::kSkipReturn | UxAsyncSubsystem::kSkipLeftButton |
                                       UxAsyncSubsystem::kSkipRightButton | UxAsyncSubsystem::kSkipMiddleButton;

// Layer lists end at this value; -1 is the whole view.
constexpr int kQuakeListEnd = -2;
constexpr int kQuakeWholeView = -1;
constexpr int kQuakeSlot = 0;

// The slap: its white at level 10 over 100 ms, then fade slot 0 to level
// 0 over 150 ms while the view shakes once by 16 pixels.
constexpr pf::ULONG kFlashWhite = 0xFFFFFF;
constexpr pf::ULONG kSlapWhiteTime = 100;
constexpr int kSlapWhiteLevel = 10;
constexpr int kSlapFadeSlot = 0;
constexpr pf::ULONG kSlapFadeTime = 150;
constexpr int kSlapShake = 16;

// The sound effects of the stagings: effect channel 1, full volume, the
// plain kind, not looping, not waited for.
constexpr int kStagingEffectIndex = 1;
constexpr int kStagingVolume = 256;

// The flashbacks' transitions, their default sounds and times.
constexpr int kFlashTransition = 529;
constexpr int kFlashSound = 216;
constexpr pf::ULONG kFlashOutTime = 100;
constexpr pf::ULONG kFlashInTime = 1200;
constexpr int kFlashLevel = 16;
constexpr int kFlashbackSound = 26;
constexpr pf::ULONG kFlashbackTime = 500;
constexpr int kFlashbackAtOnce = 1;
constexpr int kDrawAtOnceKind = 255;
constexpr pf::ULONG kStagingNoTime = 0xFFFFFFFF;

// The interval's draw: a cross-fade at level 16 that keeps the clip.
constexpr int kIntervalKind = 9;
constexpr int kIntervalParam = 16;
constexpr int kIntervalKeepClip = 0x10000;

bool isCtrlHeld() { return (pf::GetAsyncKeyState(pf::VK_CONTROL) & 0x8000) != 0; }

bool isFlashbackTransition(int transition) {
    return (transition >= 10 && transition <= 23) || (transition >= 26 && transition <= 37);
}

pf::ULONG orDefault(pf::ULONG time, pf::ULONG fallback) { return time == kStagingNoTime ? fallback : time; }

}  // namespace

// ---- The timed wait ----

namespace {

// Sleeps ms in slices, raising ExitScenarioException once the game quits.
void stagingSleep(pf::DWORD ms) {
    for (;;) {
        UxAsyncSubsystem::waitOrQuit(nullptr, 0);
        if (ms == 0) return;
        const pf::DWORD slice = std::min(ms, kStagingSleepSlice);
        pf::Sleep(slice);
        ms -= slice;
    }
}

}  // namespace

bool AdvSystemStaging::wait(int n, bool milliseconds, bool uninterruptible) {
    if (context_.system.isDoSkip()) return false;
    const bool endless = n < 0;
    // Tenths beyond the clock's range wait as long as it can count.
    const long long asked = milliseconds ? n : n * 100LL;
    const pf::DWORD t = endless ? 0 : static_cast<pf::DWORD>(std::min<long long>(asked, kStagingLongestWait));
    if (uninterruptible) {
        if (endless) {
            do {
                stagingSleep(kStagingHoldStep);
            } while (!isCtrlHeld());
        } else if (t <= kStagingHoldOnce) {
            stagingSleep(t);
        } else {
            stagingSleep(t % kStagingHoldStep + kStagingHoldLead);
            const pf::DWORD steps = (t - kStagingHoldLead) / kStagingHoldStep;
            for (pf::DWORD i = 0; i < steps; ++i) {
                stagingSleep(kStagingHoldStep);
                if (isCtrlHeld()) break;
            }
        }
        return false;
    }
    const pf::DWORD step = !endless && t >= kStagingPollLongFrom ? kStagingPollLong : kStagingPollShort;
    for (pf::DWORD passed = 0; endless || passed < t;) {
        if (context_.system.isDoSkip() || context_.scheduler.checkDirectKeySkip(kStagingSkipKeys)) return false;
        const pf::DWORD slept = endless ? step : std::min(step, t - passed);
        stagingSleep(slept);
        passed += slept;
    }
    return true;
}

// ---- Quakes ----

void AdvSystemStaging::quake(pf::ULONG time, int count, int dx, int dy, int kind) {
    const int layers[] = {kQuakeWholeView, kQuakeListEnd};
    quake2(kQuakeSlot, layers, time, count, dx, dy, kind);
}

void AdvSystemStaging::quake2(int slot, const int* layers, pf::ULONG time, int count, int dx, int dy, int kind) {
    if (context_.system.isDoSkip()) time = 0;
    for (const int* layer = layers; layer != nullptr && *layer != kQuakeListEnd; ++layer) {
        FCRect place;
        if (*layer != kQuakeWholeView) context_.system.view()->getLayerRect(place, *layer);
        const AsyncSeq seq = quakeSequence(place.getLeft(), place.getTop(), time, count, dx, dy, kind);
        context_.scheduler.tmPrepareMove(slot, *layer, seq);
    }
    context_.scheduler.tmExecMove(slot, false);
}

AsyncSeq AdvSystemStaging::quakeSequence(int x, int y, pf::ULONG time, int count, int dx, int dy, int kind) {
    const pf::ULONG half = time >> 1;
    const pf::ULONG quarter = time >> 2;
    const int outX = x - dx;
    const int outY = y - dy;
    const int acrossX = x + dx;
    const int acrossY = y + dy;
    AsyncSeq seq;
    seq.append(quarter, x, y, outX, outY, kind, nullptr, -1);
    for (int i = 1; i < count; ++i) {
        seq.append(half, outX, outY, acrossX, acrossY, kind, nullptr, -1);
        seq.append(half, acrossX, acrossY, outX, outY, kind, nullptr, -1);
    }
    seq.append(half, outX, outY, acrossX, acrossY, kind, nullptr, -1);
    seq.append(quarter, acrossX, acrossY, x, y, kind, nullptr, -1);
    seq.closeSequence();
    return seq;
}

// ---- The slap and the plane ----

void AdvSystemStaging::slap(int layer, int sound) {
    const bool withSound = sound >= 0;
    if (withSound) {
        context_.system.playEffect(kStagingEffectIndex, sound, true, UxAdvSystem::kEffectExtension, kStagingVolume,
                                   kStagingVolume, UxAdvSystem::kPlainEffectKind, false);
    }
    stage().fadeOut(kSlapWhiteTime, kFlashWhite, layer, kSlapWhiteLevel);
    context_.scheduler.tmInitFade(kSlapFadeSlot, kSlapFadeTime, layer, 0, 0);
    context_.scheduler.tmExecFade(kSlapFadeSlot, true);
    quake(kSlapFadeTime, 1, kSlapShake, 0, 0);
    context_.scheduler.tmExitFade(kSlapFadeSlot, true, false);
    if (withSound) context_.system.leaveEffect(0, kStagingEffectIndex);
    context_.system.view()->releaseLayer(layer, false);
}

void AdvSystemStaging::plane(int layer, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time, int a, int b,
                             int c, unsigned char kind) {
    stage().billboard(layer, kind, surface::swapRedBlue(colour), x, y, w, h, time, a, b, c, 0, 0, nullptr);
}

// ---- Flashbacks and the interval ----

void AdvSystemStaging::flashback(int transition, int id, int flags, int level, FCRect* rect, int sound, pf::ULONG time1,
                                 pf::ULONG time2) {
    runFlashback(transition, id, flags, level, rect, sound, time1, time2, kFlashWhite, 0);
}

void AdvSystemStaging::flashback2(int transition, int id, int flags, int colour, FCRect* rect, int sound,
                                  pf::ULONG time1, pf::ULONG time2, pf::ULONG extra) {
    runFlashback(transition, id, flags, colour, rect, sound, time1, time2,
                 surface::swapRedBlue(static_cast<pf::ULONG>(colour)), extra);
}

void AdvSystemStaging::runFlashback(int transition, int id, int flags, int param, FCRect* rect, int sound,
                                    pf::ULONG time1, pf::ULONG time2, pf::ULONG flashColour, pf::ULONG soundFlags) {
    if (transition == kFlashbackAtOnce) {
        stage().draw(id, kFlashbackAtOnce, param, 0, 0, 0, 0, rect, -1, -1, flags, soundFlags, 0);
        return;
    }
    const bool flash = transition == kFlashTransition;
    if (!flash && !isFlashbackTransition(transition)) return;
    if (sound < 0) sound = flash ? kFlashSound : kFlashbackSound;
    if (sound != 0) {
        context_.system.playEffect(kStagingEffectIndex, sound, true, UxAdvSystem::kEffectExtension, kStagingVolume,
                                   kStagingVolume, UxAdvSystem::kPlainEffectKind, false);
    }
    if (flash) {
        const int layer = stage().layerManager().maskLayer();
        stage().fadeOut(orDefault(time1, kFlashOutTime), flashColour, layer, kFlashLevel);
        stage().draw(id, kDrawAtOnceKind, 0, 0, 0, 0, 0, rect, -1, -1, flags, soundFlags, 0);
        if (stage().fadeIn(orDefault(time2, kFlashInTime), layer)) context_.system.view()->releaseLayer(layer, false);
    } else {
        stage().draw(id, transition, param, orDefault(time1, kFlashbackTime), 0, 0, 0, rect, -1, -1, flags, soundFlags,
                     0);
    }
    if (sound != 0) context_.system.leaveEffect(0, kStagingEffectIndex);
}

void AdvSystemStaging::interval(int id, pf::ULONG time, int x, int y, int w, int h, int clipX, int clipY, int clipW,
                                int clipH, pf::ULONG drawTime) {
    FCRect area(x, y, x + w, y + h);
    stage().draw(id, kIntervalKind, kIntervalParam, drawTime, 0, 0, 0, &area, -1, -1, kIntervalKeepClip, 0, 0);
    stage().enterClip(clipX, clipY, clipW, clipH, time, true, 0, 0, false, 0);
    wait(static_cast<int>(time), true, false);
    stage().leaveClip(true, false, nullptr, 0, 0, 0, false);
    stage().releaseClip();
}
