// The scheduler's waits on the scenario thread, the one-tick effects, the
// redraw requests, time correction and the skip input.
#include "effects/UxAsyncSubsystem.h"

#include <algorithm>

#include "effects/AsyncUpdate.h"
#include "effects/AsyncWaitPulse.h"
#include "effects/EffectsServices.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The keys and buttons of checkDirectKeySkip by bit.
struct SkipKey {
    // The kSkip bit that a caller sets in its mask to ask for this key or button.
    pf::DWORD bit;
    // The virtual-key code that isHeld() polls for that bit.
    int key;
};
// Without kSkipAnywhere a held button counts only while the pointer is over the game.
constexpr SkipKey kSkipButtons[] = {{UxAsyncSubsystem::kSkipLeftButton, pf::VK_LBUTTON},
                                    {UxAsyncSubsystem::kSkipRightButton, pf::VK_RBUTTON},
                                    {UxAsyncSubsystem::kSkipMiddleButton, pf::VK_MBUTTON}};
// Without kSkipAnywhere a held key counts only while the game's window is in the foreground; the
// pointer does not matter.
constexpr SkipKey kSkipKeys[] = {{UxAsyncSubsystem::kSkipCtrl, pf::VK_CONTROL},
                                 {UxAsyncSubsystem::kSkipSpace, pf::VK_SPACE},
                                 {UxAsyncSubsystem::kSkipReturn, pf::VK_RETURN}};

// The high bit says that the key is down now. The low bit, a press since an earlier call, is
// masked out, so an old tap does not count.
bool isHeld(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

// The engine manager's quit event, or null without a manager.
pf::HANDLE quitHandle() {
    FCUlvex* manager = FCUlvex::instance();
    return manager != nullptr ? manager->getQuitEvent().getHandle() : nullptr;
}

// Polls with a timeout of 0 and never blocks. A null handle counts as not signalled, so
// quitHandle()'s result can be passed unchecked.
bool isSignalled(pf::HANDLE handle) {
    return handle != nullptr && pf::WaitForSingleObject(handle, 0) == pf::WAIT_OBJECT_0;
}

}  // namespace

// Waits in slices of at most kWaitSlice, so that a quit or a stopped scheduler is noticed between
// them. The result is kEnded when the effect is over, kTimedOut when ms is used up, and kCutShort
// when the scheduler stops with the effect still executing. A quit throws ExitScenarioException.
// An ms of 0 tests the event once and times out.
UxAsyncSubsystem::WaitEnd UxAsyncSubsystem::waitEffect(FCAsyncEffect& effect, pf::DWORD ms) {
    if (!effect.isExec()) return WaitEnd::kEnded;
    const pf::HANDLE ended = effect.getEvent().getHandle();
    pf::DWORD left = ms;
    for (;;) {
        const pf::HANDLE quit = quitHandle();
        if (isSignalled(quit)) throw ExitScenarioException();
        // A stopped scheduler ticks nothing, so waiting on would not help. The event and the flag
        // are read once more because the effect may have ended just before the stop.
        if (!isRunning()) return isSignalled(ended) || !effect.isExec() ? WaitEnd::kEnded : WaitEnd::kCutShort;
        // A finite wait never takes a slice longer than what is left. The pulse's answer is raised
        // to at least 1 below, because a slice of 0 would leave the remaining time unchanged and
        // the loop would spin.
        pf::DWORD slice = ms == pf::INFINITE ? kWaitSlice : std::min(left, kWaitSlice);
        // The waiting thread's own work between slices may shorten them.
        if (AsyncWaitPulse* pulse = AsyncWaitPulse::ofThisThread())
            slice = std::min(slice, std::max<pf::DWORD>(pulse->pulse(), 1));
        if (waitOrQuit(ended, slice)) return WaitEnd::kEnded;
        if (ms == pf::INFINITE) continue;
        // This counts the slices asked for, not measured time. As slice is at most left, the
        // unsigned value cannot wrap below 0.
        left -= slice;
        if (left == 0) return WaitEnd::kTimedOut;
    }
}

// Returns true only if the event was signalled; a timeout, a failed wait or a null event gives
// false. The quit event is tested first on its own, because a wait on both handles reports the
// lowest signalled index, which is the event's.
bool UxAsyncSubsystem::waitOrQuit(pf::HANDLE event, pf::DWORD ms) {
    const pf::HANDLE quit = quitHandle();
    if (isSignalled(quit)) throw ExitScenarioException();
    pf::HANDLE handles[2];
    pf::DWORD count = 0;
    if (event != nullptr) handles[count++] = event;
    if (quit != nullptr) handles[count++] = quit;
    // A wait on no handles would fail at once instead of taking ms, so the time is slept away.
    if (count == 0) {
        pf::Sleep(ms);
        return false;
    }
    const pf::DWORD woken = pf::WaitForMultipleObjects(count, handles, 0, ms);
    // The quit event has index 1 behind an event and index 0 without one, so the handle is
    // compared rather than the index.
    if (woken >= pf::WAIT_OBJECT_0 && woken < pf::WAIT_OBJECT_0 + count && handles[woken - pf::WAIT_OBJECT_0] == quit) {
        throw ExitScenarioException();
    }
    // A non-null event is stored first, so index 0 means the event whenever there is one.
    return event != nullptr && woken == pf::WAIT_OBJECT_0;
}

// Returns once the effect has had its tick, either on the scheduler or, if that is not running, on
// the calling thread. The effect belongs to the caller and is unregistered on each way out.
void UxAsyncSubsystem::runOneTick(FCAsyncEffect& effect, int layer) {
    effect.enableExec();
    if (isRunning()) {
        registration(&effect, false, layer);
        WaitEnd end = WaitEnd::kEnded;
        // waitEffect() throws on a quit. The effect can be a local of the caller, as in update(),
        // so the scheduler has to let go of it before unwinding destroys it.
        try {
            end = waitEffect(effect, pf::INFINITE);
        } catch (...) {
            unregister(&effect);
            throw;
        }
        unregister(&effect);
        // Only a wait cut short falls through to the direct run below.
        if (end != WaitEnd::kCutShort) return;
    }
    // Nothing would run it: it runs here, as a tick would.
    FCLockPtr hold(lock_);
    // The flag is read again under the lock, because a last tick may have run the effect after the
    // wait was cut short.
    if (effect.isExec()) effect.exec(view_.get(), clock_.load());
}

// The effect can live on the stack because runOneTick() does not return while it is registered.
void UxAsyncSubsystem::update(const FCRect& rect) {
    AsyncUpdate effect(rect);
    runOneTick(effect, 0);
}

void UxAsyncSubsystem::update(int x, int y, int width, int height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    update(rect);
}

// A layer of -1 redraws the whole client area and 0 to kLayerCount - 1 that layer's full
// rectangle; other numbers do nothing.
void UxAsyncSubsystem::update(int layer) {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCRect rect;
    if (layer == -1) {
        rect = FCRect(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
    } else if (static_cast<unsigned>(layer) < static_cast<unsigned>(kLayerCount)) {
        // The lock ends with this branch, before update() waits for a tick or takes the lock
        // itself.
        FCLockPtr hold(lock_);
        viewport->getLayer(layer)->getRect(rect, FCLayerSurface::kRectFull, FCLayerSurface::kAllLinks);
    } else {
        return;
    }
    update(rect);
}

// ---- Time correction and skipping ----

pf::DWORD UxAsyncSubsystem::correctTime(pf::DWORD duration, bool force) const {
    if (force || ignoreDoSkip_.load()) return duration;
    const bool skipping = EffectsServices::isDoSkip(system_) || checkDirectKeySkip(kSkipCtrl);
    return skipping ? 0 : duration;
}

// The casts there and back keep a negative duration: -1 passes through as 0xFFFFFFFF and returns
// as -1.
int UxAsyncSubsystem::correctTime(int duration, bool force) const {
    return static_cast<int>(correctTime(static_cast<pf::DWORD>(duration), force));
}

// Unlike correctTime(), this does not look at ignoreDoSkip_, so the override leaves its answer
// unchanged.
bool UxAsyncSubsystem::isSkip(bool withDecide) const {
    if (EffectsServices::isDoSkip(system_) || EffectsServices::isValidLoadIndex(system_) ||
        checkDirectKeySkip(kSkipCtrl))
        return true;
    return withDecide && checkDirectKeySkip(kSkipSpace | kSkipReturn | kSkipLeftButton);
}

bool UxAsyncSubsystem::checkDirectKeySkip(pf::DWORD keys) const {
    const pf::HWND root = gameRoot();
    // Without a game window there is nothing to compare the pointer or the foreground window with,
    // so those tests are dropped.
    if (root == nullptr) keys |= kSkipAnywhere;
    const bool anywhere = (keys & kSkipAnywhere) != 0;
    for (const SkipKey& button : kSkipButtons) {
        if ((keys & button.bit) != 0 && isHeld(button.key) && (anywhere || isPointerOverGame(root))) return true;
    }
    for (const SkipKey& key : kSkipKeys) {
        if ((keys & key.bit) == 0 || !isHeld(key.key)) continue;
        if (anywhere) return true;
        // GA_ROOT climbs to the top-level window, so a child window of the game counts as the
        // game. No window may be in front for a moment, hence the null test.
        const pf::HWND front = pf::GetForegroundWindow();
        if (front != nullptr && pf::GetAncestor(front, pf::GA_ROOT) == root) return true;
    }
    return false;
}

// Returns true if a skip or a stopping scheduler ended the wait, false if the effect ended or
// there was none to wait for. Space, Return and the left button count only after kKeyWaitFirst
// plus one interval, so a click still held at the start does not end the wait at once.
bool UxAsyncSubsystem::waitWithKeyWait(FCAsyncEffect* effect, pf::DWORD interval) {
    if (effect == nullptr || !effect->isExec()) return false;
    const auto skippingNow = [&] {
        return EffectsServices::isDoSkip(system_) || EffectsServices::isValidLoadIndex(system_) ||
               checkDirectKeySkip(kSkipCtrl);
    };
    if (skippingNow()) return true;
    WaitEnd end = waitEffect(*effect, kKeyWaitFirst);
    if (end != WaitEnd::kTimedOut) return end == WaitEnd::kCutShort;
    if (skippingNow()) return true;
    end = waitEffect(*effect, interval);
    if (end != WaitEnd::kTimedOut) return end == WaitEnd::kCutShort;
    // From here the deciding keys count too, sampled once per interval.
    for (;;) {
        if (EffectsServices::isDoSkip(system_)) return true;
        if (checkDirectKeySkip(kSkipCtrl | kSkipSpace | kSkipReturn | kSkipLeftButton)) return true;
        end = waitEffect(*effect, interval);
        if (end != WaitEnd::kTimedOut) return end == WaitEnd::kCutShort;
    }
}
