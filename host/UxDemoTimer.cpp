/*
 * Paces a scenario against a start time and lets a key press cut a demo short. check and checkWait
 * measure the time since the origin, wait through waitStep while the limit is not reached, and
 * otherwise only look for held keys. An abort either throws or, with kDeferAbort set, is noted in
 * the flags, so code after an abort call can still run.
 */
#include "host/UxDemoTimer.h"

#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"

namespace {

// The high bit means that the key is down at this moment.
bool demoKeyDown(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

void UxDemoTimer::abort() {
    if ((demoFlags_ & kDeferAbort) != 0) {
        demoFlags_ |= kAborted;
        return;
    }
    throw AbortDemoException();
}

pf::DWORD UxDemoTimer::elapsedSinceStart() const {
    const pf::DWORD now = pf::timeGetTime();
    // An origin still ahead gives 0, since the unsigned difference would wrap: 1000 - 1500 becomes
    // 4294966796.
    return now < getOrigin() ? 0 : now - getOrigin();
}

void UxDemoTimer::waitStep(int waitMs, pf::DWORD elapsed) {
    FCUlvex* manager = FCUlvex::instance();
    if ((demoFlags_ & kDemoMode) == 0) {
        const pf::HANDLE quit = manager != nullptr ? manager->getQuitEvent().getHandle() : nullptr;
        // Outside demo mode keys are not looked at, and only a signalled quit event ends the wait
        // early, by exception.
        if (waitMs > 0 && waitUntil(static_cast<pf::DWORD>(waitMs), quit) == pf::WAIT_OBJECT_0)
            throw ExitScenarioException();
        return;
    }
    // The sign test comes first because a negative waitMs would turn into a huge unsigned number
    // in the comparison.
    if (waitMs <= 0 || elapsed >= static_cast<pf::DWORD>(waitMs)) return;
    // In demo mode waitMs counts from the origin: 500 with 200 already elapsed leaves 300 to wait.
    const int rest = waitMs - static_cast<int>(elapsed);
    if (manager == nullptr) {
        // No engine, no input: the time passes.
        sleepUntil(static_cast<pf::DWORD>(waitMs));
        return;
    }
    // Any key; the quit event raises ExitScenarioException.
    const int result = manager->wait(rest, 0, true);
    // A negative result or a timeout means that the wait ended without a key.
    if (result >= 0 && result != static_cast<int>(pf::WAIT_TIMEOUT)) abort();
}

void UxDemoTimer::abortOnHeldKeys() {
    if ((demoFlags_ & kDemoMode) == 0) return;
    if (demoKeyDown(pf::VK_SPACE) || demoKeyDown(pf::VK_ESCAPE) || demoKeyDown(pf::VK_RETURN) ||
        demoKeyDown(pf::VK_RBUTTON) || demoKeyDown(pf::VK_LBUTTON)) {
        abort();
    }
}

int UxDemoTimer::check(int waitMs, int limitMs, bool immediate) {
    if (isAborted()) return 1;
    if ((demoFlags_ & kDemoMode) != 0 && immediate) {
        abort();
        // Reached only when the abort was deferred, as abort throws otherwise.
        return 0;
    }
    const pf::DWORD elapsed = elapsedSinceStart();
    // A limit of 0 or less means no waiting at all, just the look at held keys.
    if (limitMs > 0 && elapsed < static_cast<pf::DWORD>(limitMs)) {
        waitStep(waitMs, elapsed);
    } else {
        abortOnHeldKeys();
    }
    return 0;
}

int UxDemoTimer::checkWait(int waitMs, int limitMs) {
    if (isAborted()) return 1;
    const pf::DWORD elapsed = elapsedSinceStart();
    if (limitMs > 0 && elapsed < static_cast<pf::DWORD>(limitMs)) {
        waitStep(waitMs, elapsed);
        // Here 1 also means that time was left when the call began, so a caller can loop until 0.
        // The elapsed time is not read again after the wait.
        return 1;
    }
    abortOnHeldKeys();
    return 0;
}
