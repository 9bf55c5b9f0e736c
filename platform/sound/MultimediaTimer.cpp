#include "platform/sound/MultimediaTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/kernel/internal/ClockWatch.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct Timer {
    UINT id = 0;
    UINT delay = 0;
    bool periodic = false;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    // The clock when the timer was set.
    bool fake = false;
    DWORD startTick = 0;
    SteadyClock::time_point startReal;
    std::thread thread;
    std::atomic<bool> killed{false};
};

struct Timers {
    std::mutex lock;
    std::condition_variable settled;
    std::map<UINT, std::shared_ptr<Timer>> live;
    // Per live timer: the clock move it has fully handled.
    std::map<UINT, std::uint64_t> served;
    UINT nextId = 1;
    std::map<UINT, UINT> periods;
};

Timers& timers() {
    static Timers* instance = new Timers;
    return *instance;
}

void markServed(UINT id, std::uint64_t moves) {
    {
        std::lock_guard<std::mutex> guard(timers().lock);
        auto found = timers().served.find(id);
        if (found != timers().served.end()) found->second = moves;
    }
    timers().settled.notify_all();
}

// A one-shot timer that has fired leaves the table by itself, unless a kill
// has taken it already (the killer then waits for this thread).
void retire(const std::shared_ptr<Timer>& timer) {
    {
        std::lock_guard<std::mutex> guard(timers().lock);
        auto found = timers().live.find(timer->id);
        if (found != timers().live.end() && found->second == timer) {
            timers().live.erase(found);
            timers().served.erase(timer->id);
            timer->thread.detach();
        }
    }
    timers().settled.notify_all();
}

// Deadlines are start + n * delay on the clock the timer began with; a
// change between the fake and the real clock starts the count again. Which
// clock runs and its time are read together (clockNow), so that a switch
// between two reads never pairs a start on one clock with a time on the
// other.
void runTimer(std::shared_ptr<Timer> timer) {
    bool fake = timer->fake;
    DWORD startTick = timer->startTick;
    SteadyClock::time_point startReal = timer->startReal;
    std::uint64_t next = 1;  // index of the next deadline
    // Milliseconds since the start (the 32-bit fake count may wrap once);
    // nothing when the clock has switched since the start.
    auto elapsed = [&]() -> std::optional<std::uint64_t> {
        bool nowFake = false;
        const DWORD tick = detail::clockNow(nowFake);
        if (nowFake != fake) return std::nullopt;
        if (fake) return static_cast<DWORD>(tick - startTick);
        auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - startReal);
        return static_cast<std::uint64_t>(passed.count());
    };
    for (;;) {
        std::uint64_t seen = detail::clockMoves();
        if (timer->killed.load()) break;
        std::optional<std::uint64_t> passed = elapsed();
        if (!passed) {
            startTick = detail::clockNow(fake);
            startReal = SteadyClock::now();
            next = 1;
            continue;
        }
        if (*passed >= next * timer->delay) {
            timer->callback(timer->id, 0, timer->user, 0, 0);
            if (!timer->periodic) {
                retire(timer);
                return;
            }
            // Ticks missed meanwhile are skipped; after a switch of the
            // clock the next look starts the count again.
            if (std::optional<std::uint64_t> after = elapsed()) next = *after / timer->delay + 1;
            continue;
        }
        markServed(timer->id, seen);
        SteadyClock::time_point wake =
            fake ? SteadyClock::now() + std::chrono::seconds(1)
                 : startReal + std::chrono::milliseconds(static_cast<std::int64_t>(next * timer->delay));
        detail::waitForClockMove(seen, wake);
    }
    timers().settled.notify_all();
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (caps == nullptr || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = TIME_PERIOD_MIN;
    caps->wPeriodMax = TIME_PERIOD_MAX;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
    if (period < TIME_PERIOD_MIN || period > TIME_PERIOD_MAX) return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> guard(timers().lock);
    ++timers().periods[period];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    std::lock_guard<std::mutex> guard(timers().lock);
    auto found = timers().periods.find(period);
    if (found == timers().periods.end()) return TIMERR_NOCANDO;
    if (--found->second == 0) timers().periods.erase(found);
    return TIMERR_NOERROR;
}

UINT timePeriodCount(UINT period) {
    std::lock_guard<std::mutex> guard(timers().lock);
    auto found = timers().periods.find(period);
    return found == timers().periods.end() ? 0 : found->second;
}

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    (void)resolution;
    if (delay < TIME_PERIOD_MIN || delay > TIME_PERIOD_MAX || callback == nullptr) return 0;
    if ((flags & ~TIME_PERIODIC) != 0) return 0;
    auto timer = std::make_shared<Timer>();
    timer->delay = delay;
    timer->periodic = (flags & TIME_PERIODIC) != 0;
    timer->callback = callback;
    timer->user = user;
    timer->startTick = detail::clockNow(timer->fake);
    timer->startReal = SteadyClock::now();
    std::lock_guard<std::mutex> guard(timers().lock);
    UINT id = timers().nextId;
    while (id == 0 || timers().live.count(id) != 0) ++id;
    timers().nextId = id + 1;
    timer->id = id;
    timers().live[id] = timer;
    timers().served[id] = 0;
    timer->thread = std::thread(runTimer, timer);
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> guard(timers().lock);
        auto found = timers().live.find(timerId);
        if (found == timers().live.end()) return MMSYSERR_INVALPARAM;
        timer = found->second;
        timers().live.erase(found);
        timers().served.erase(timerId);
    }
    timers().settled.notify_all();
    timer->killed.store(true);
    detail::wakeClockWatchers();
    if (timer->thread.get_id() == std::this_thread::get_id())
        timer->thread.detach();  // from its own callback: the thread ends after it
    else
        timer->thread.join();
    return TIMERR_NOERROR;
}

void settleTimers() {
    std::uint64_t now = detail::clockMoves();
    std::unique_lock<std::mutex> lock(timers().lock);
    timers().settled.wait(lock, [&] {
        for (const auto& [id, moves] : timers().served)
            if (moves < now) return false;
        return true;
    });
}

}  // namespace platform
