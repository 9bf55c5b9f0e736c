// A 16 ms periodic multimedia timer over 2 s: how late each callback comes
// after its deadline, against a clock_nanosleep loop on absolute deadlines.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/MultimediaTimer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kPeriodMs = 16;
constexpr int kTicks = 125;  // 2 s

// An empty list gives zeros, which avoids dividing by zero and reading the end iterator.
void report(benchmark::State& state, const std::vector<double>& lateUs) {
    double sum = 0;
    for (double late : lateUs) sum += late;
    state.counters["mean_late_us"] = lateUs.empty() ? 0 : sum / static_cast<double>(lateUs.size());
    state.counters["worst_late_us"] = lateUs.empty() ? 0 : *std::max_element(lateUs.begin(), lateUs.end());
    state.counters["ticks"] = static_cast<double>(lateUs.size());
}

// Shared by the timer's callback and the benchmark's loop: the lock guards the times, while the
// atomic count lets the loop poll without it. The timer is given this object's address, so it has
// to be killed before the object goes.
struct Recorder {
    SteadyClock::time_point start;
    std::mutex lock;
    std::vector<SteadyClock::time_point> times;
    std::atomic<int> count{0};

    static void callback(platform::UINT, platform::UINT, platform::DWORD_PTR user, platform::DWORD_PTR,
                         platform::DWORD_PTR) {
        auto* self = reinterpret_cast<Recorder*>(user);
        // Read before the lock is taken, so waiting for the lock does not count as lateness.
        SteadyClock::time_point now = SteadyClock::now();
        std::lock_guard<std::mutex> guard(self->lock);
        self->times.push_back(now);
        // Raised after the push, so a count of 125 means 125 stored times.
        ++self->count;
    }
};

void BM_MultimediaTimer16ms(benchmark::State& state) {
    std::vector<double> lateUs;
    for (auto _ : state) {
        Recorder recorder;
        platform::timeBeginPeriod(1);
        recorder.start = SteadyClock::now();
        platform::UINT id = platform::timeSetEvent(kPeriodMs, 1, &Recorder::callback,
                                                   reinterpret_cast<platform::DWORD_PTR>(&recorder),
                                                   platform::TIME_PERIODIC);
        while (recorder.count.load() < kTicks) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::timeKillEvent(id);
        platform::timeEndPeriod(1);
        // Each callback against the first deadline not before it was due.
        std::lock_guard<std::mutex> guard(recorder.lock);
        for (SteadyClock::time_point at : recorder.times) {
            auto sinceStart = std::chrono::duration<double, std::micro>(at - recorder.start).count();
            // Rounds down to a multiple of 16000 us: a callback at 33000 us gives 2 whole periods,
            // a deadline of 32000 and a lateness of 1000 us.
            double deadline = std::floor(sinceStart / (kPeriodMs * 1000.0)) * kPeriodMs * 1000.0;
            lateUs.push_back(sinceStart - deadline);
        }
    }
    report(state, lateUs);
}
BENCHMARK(BM_MultimediaTimer16ms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClockNanosleep16ms(benchmark::State& state) {
    std::vector<double> lateUs;
    for (auto _ : state) {
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (int tick = 1; tick <= kTicks; ++tick) {
            // Each deadline is counted from the start, so a late wake does not shift the next one.
            // The carry keeps the nanoseconds below one second, as clock_nanosleep demands:
            // 990000000 plus one tick is 1006000000, so one second more and 6000000 ns.
            long long ns = start.tv_nsec + static_cast<long long>(tick) * kPeriodMs * 1000000LL;
            timespec deadline{start.tv_sec + static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
            // A signal can end the sleep early with a nonzero result; the deadline is absolute, so
            // the same call resumes the wait.
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
            }
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // The nanosecond part may be negative: a deadline at 5 s 999990000 ns, met at 6 s
            // 20000 ns, gives 1000000 - 999970 = 30 us.
            double late = static_cast<double>(now.tv_sec - deadline.tv_sec) * 1e6 +
                          static_cast<double>(now.tv_nsec - deadline.tv_nsec) / 1e3;
            lateUs.push_back(late);
        }
    }
    report(state, lateUs);
}
BENCHMARK(BM_ClockNanosleep16ms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
