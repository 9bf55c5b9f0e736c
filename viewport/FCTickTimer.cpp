/*
 * Paces loops by comparing the millisecond clock with a stored origin. The frame waits move the
 * origin, while sleepUntil and waitUntil leave it, so several of those can count from one start.
 */
#include "viewport/FCTickTimer.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"

FCTickTimer::FCTickTimer() : now_(pf::timeGetTime()), origin_(now_) {}

pf::DWORD FCTickTimer::elapsed() {
    now_ = pf::timeGetTime();
    return now_ < origin_ ? 0 : now_ - origin_;
}

void FCTickTimer::reset() {
    now_ = pf::timeGetTime();
    origin_ = now_;
}

pf::DWORD FCTickTimer::lap() {
    const pf::DWORD passed = elapsed();
    origin_ = now_;
    return passed;
}

pf::DWORD FCTickTimer::waitFrame(pf::DWORD ms) {
    const pf::DWORD passed = lap();
    // The test also keeps the unsigned difference from wrapping: 5 of 16 ms passed sleeps 11, 20
    // passed sleeps none.
    if (passed < ms) pf::Sleep(ms - passed);
    reset();
    return origin_;
}

pf::DWORD FCTickTimer::waitFrameOrEvent(pf::DWORD ms, pf::HANDLE handle) {
    if (handle == nullptr) {
        waitFrame(ms);
        return pf::WAIT_TIMEOUT;
    }
    const pf::DWORD passed = lap();
    // A timeout of 0 still polls the handle, so a late frame can report a signal.
    const pf::DWORD result = pf::WaitForSingleObject(handle, passed < ms ? ms - passed : 0);
    reset();
    return result;
}

void FCTickTimer::sleepUntil(pf::DWORD ms) {
    const pf::DWORD passed = elapsed();
    if (passed < ms) pf::Sleep(ms - passed);
}

pf::DWORD FCTickTimer::waitUntil(pf::DWORD ms, pf::HANDLE handle) {
    const pf::DWORD passed = elapsed();
    if (passed >= ms) return pf::WAIT_TIMEOUT;
    if (handle != nullptr) return pf::WaitForSingleObject(handle, ms - passed);
    pf::Sleep(ms - passed);
    return pf::WAIT_TIMEOUT;
}
