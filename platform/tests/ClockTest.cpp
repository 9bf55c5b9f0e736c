#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/ThreadSleep.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

TEST(Clock, FakeClockWrapsAt32Bits) {
    pf::installFakeClock(0xFFFFFFF0u);
    EXPECT_EQ(pf::timeGetTime(), 0xFFFFFFF0u);
    pf::advanceFakeClock(0x20);
    EXPECT_EQ(pf::timeGetTime(), 0x10u);
    pf::Sleep(5);  // a fake sleep moves the fake clock only
    EXPECT_EQ(pf::timeGetTime(), 0x15u);
    pf::removeFakeClock();
    EXPECT_FALSE(pf::fakeClockInstalled());
}

// A sleeper that polls in a loop waits for the test's moves instead of
// running the clock ahead: its sleeps end only as the clock passes them.
TEST(Clock, FakeSleepsCanWaitForTheTestsMoves) {
    pf::installFakeClock(100);
    pf::setFakeSleepWaits(true);
    std::atomic<int> rounds{0};
    std::atomic<bool> started{false};
    std::thread sleeper([&] {
        const pf::PacedThreadScope paced;
        started = true;
        for (int i = 0; i < 3; ++i) {
            pf::Sleep(40);
            ++rounds;
        }
    });
    while (!started.load()) std::this_thread::yield();
    ASSERT_TRUE(pf::settleFakeSleepers());
    pf::DWORD moved = 0;
    for (int i = 0; i < 2000 && rounds.load() < 3; ++i) {
        pf::advanceFakeClock(10);
        moved += 10;
        ASSERT_TRUE(pf::settleFakeSleepers()) << "the sleeper did not look at the move";
        // Paced, the sleeper is back asleep before the next move: each of
        // its sleeps ends on the move that passes it.
        EXPECT_EQ(rounds.load(), static_cast<int>(moved / 40)) << "a sleep ended early or late";
        EXPECT_EQ(pf::timeGetTime(), 100 + moved) << "the sleeper moved the clock";
    }
    sleeper.join();
    EXPECT_EQ(rounds.load(), 3);
    EXPECT_EQ(moved, 120u);

    // Installed again, the fake clock's sleeps advance it.
    pf::installFakeClock(0);
    pf::Sleep(5);
    EXPECT_EQ(pf::timeGetTime(), 5u);
    pf::removeFakeClock();
}

// A sleep that waits for the test's moves ends once the waits are turned
// off, as it does when the clock is removed: a thread that shuts down
// afterwards is not left waiting for a move that never comes.
TEST(Clock, TurningTheWaitsOffEndsAWaitingSleep) {
    pf::installFakeClock(0);
    pf::setFakeSleepWaits(true);
    std::atomic<long> task{0};
    std::atomic<bool> done{false};
    std::thread sleeper([&] {
        task = platform::testing::currentThreadTaskId();
        pf::Sleep(1000);  // a fake-clock sleep: it waits for moves that never come
        done = true;
    });
    while (task.load() == 0) std::this_thread::yield();
    platform::testing::waitUntilThreadAsleep(task.load(), [&] { return done.load(); });
    EXPECT_FALSE(done.load());
    pf::setFakeSleepWaits(false);
    // Generous: only a sleep that goes on waiting misses it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done.load() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(pf::timeGetTime(), 0u) << "the ended sleep did not move the clock";
    pf::removeFakeClock();
    sleeper.join();
}

// Settling waits for every sleeper to look at the last move: those whose
// time has come are out of their sleep once it returns, the others asleep
// again; removing the fake clock ends every sleep.
TEST(Clock, SettlingWaitsForEverySleeperToSeeTheMove) {
    pf::installFakeClock(0);
    pf::setFakeSleepWaits(true);
    EXPECT_TRUE(pf::settleFakeSleepers()) << "nobody sleeps";
    constexpr int kSleepers = 6;
    std::array<std::atomic<long>, kSleepers> tasks{};
    std::array<std::atomic<bool>, kSleepers> out{};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSleepers; ++i) {
        threads.emplace_back([&, i] {
            tasks[static_cast<std::size_t>(i)] = platform::testing::currentThreadTaskId();
            pf::Sleep(static_cast<pf::DWORD>(10 * (i + 1)));
            out[static_cast<std::size_t>(i)] = true;
        });
    }
    // Every thread asleep: each has looked at the clock at 0 (a thread
    // that got there late would count its sleep from a later move).
    for (std::size_t i = 0; i < kSleepers; ++i) {
        while (tasks[i].load() == 0) std::this_thread::yield();
        platform::testing::waitUntilThreadAsleep(tasks[i].load(), [&] { return out[i].load(); });
    }
    ASSERT_TRUE(pf::settleFakeSleepers());
    for (int step = 1; step <= kSleepers; ++step) {
        pf::advanceFakeClock(10);
        ASSERT_TRUE(pf::settleFakeSleepers()) << step;
        // The sleepers due have left their sleep; a left one sets its flag
        // soon after, the others stay asleep however long we wait.
        for (int i = 0; i < step; ++i) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!out[static_cast<std::size_t>(i)].load() && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            EXPECT_TRUE(out[static_cast<std::size_t>(i)].load()) << "sleeper " << i << " at step " << step;
        }
        for (int i = step; i < kSleepers; ++i)
            EXPECT_FALSE(out[static_cast<std::size_t>(i)].load()) << "sleeper " << i << " woke early at step " << step;
    }
    for (std::thread& thread : threads) thread.join();

    // A sleeper whose clock is taken away ends its sleep: the clock goes
    // only once the sleeper is asleep on it.
    std::atomic<long> task{0};
    std::atomic<bool> slept{false};
    std::thread last([&] {
        task = platform::testing::currentThreadTaskId();
        pf::Sleep(50);
        slept = true;
    });
    while (task.load() == 0) std::this_thread::yield();
    platform::testing::waitUntilThreadAsleep(task.load(), [&] { return slept.load(); });
    EXPECT_FALSE(slept.load());
    pf::removeFakeClock();
    last.join();
    EXPECT_TRUE(pf::settleFakeSleepers());
}

// A paced thread blocked on an event of the layer is settled there: the
// test can move the clock on until the event comes.
TEST(Clock, APacedThreadBlockedOnAnEventIsSettled) {
    pf::installFakeClock(0);
    pf::setFakeSleepWaits(true);
    pf::HANDLE event = pf::CreateEventA(true, false);
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        const pf::PacedThreadScope paced;
        started = true;
        pf::WaitForSingleObject(event, pf::INFINITE);
        pf::Sleep(20);
        done = true;
    });
    while (!started.load()) std::this_thread::yield();
    for (int step = 0; step < 5; ++step) {
        pf::advanceFakeClock(10);
        ASSERT_TRUE(pf::settleFakeSleepers(std::chrono::seconds(20))) << step;
    }
    EXPECT_FALSE(done.load());
    pf::SetEvent(event);
    // Set from outside, the event ends the wait; the thread then sleeps its
    // 20 ms of the test's clock.
    while (!done.load()) {
        pf::advanceFakeClock(10);
        ASSERT_TRUE(pf::settleFakeSleepers(std::chrono::seconds(20)));
    }
    waiter.join();
    pf::CloseHandle(event);
    pf::removeFakeClock();
}

// While the test moves the clock in steps, a wait's time-out runs on it:
// however long the real clock runs meanwhile, the wait times out on the
// step that passes it, and settling waits until it has; an event set in
// time still ends the wait. A time-out of 0 looks once, and once the steps
// end the real clock ends a wait begun on the fake one.
TEST(Clock, WaitTimeOutsFollowTheSteppedClock) {
    pf::installFakeClock(0);
    pf::setFakeSleepWaits(true);
    pf::HANDLE event = pf::CreateEventA(true, false);
    pf::HANDLE release = pf::CreateEventA(true, false);
    struct Case {
        const char* what;
        pf::DWORD timeOut;
        pf::DWORD setAt;  // the clock's advance at which the test sets the event; 0: never
        pf::DWORD result;
        pf::DWORD endsAt;  // the clock's advance at which the wait is over
    };
    const Case cases[] = {
        {"times out", 50, 0, pf::WAIT_TIMEOUT, 50},
        {"set in time", 50, 30, pf::WAIT_OBJECT_0, 30},
        {"set too late", 30, 40, pf::WAIT_TIMEOUT, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::ResetEvent(event);
        pf::ResetEvent(release);
        std::atomic<bool> started{false};
        std::atomic<bool> ended{false};
        std::atomic<pf::DWORD> result{0};
        std::atomic<pf::DWORD> endedAt{0};
        const pf::DWORD start = pf::timeGetTime();
        std::thread waiter([&] {
            const pf::PacedThreadScope paced;
            started = true;
            result = pf::WaitForSingleObject(event, c.timeOut);
            endedAt = pf::timeGetTime() - start;
            ended = true;
            pf::WaitForSingleObject(release, pf::INFINITE);  // paced: settled again in its wait
        });
        while (!started.load()) std::this_thread::yield();
        ASSERT_TRUE(pf::settleFakeSleepers());
        // The real clock passes the time-out: the wait goes on. (A longer
        // pause on a loaded machine only makes the check stricter.)
        std::this_thread::sleep_for(std::chrono::milliseconds(c.timeOut + 20));
        ASSERT_TRUE(pf::settleFakeSleepers());
        EXPECT_FALSE(ended.load()) << "timed out on the real clock";
        for (pf::DWORD moved = 10; moved <= 60; moved += 10) {
            pf::advanceFakeClock(10);
            ASSERT_TRUE(pf::settleFakeSleepers()) << moved;
            if (moved == c.setAt) {
                pf::SetEvent(event);
                ASSERT_TRUE(pf::settleFakeSleepers()) << moved;
            }
            EXPECT_EQ(ended.load(), moved >= c.endsAt) << moved;
        }
        EXPECT_EQ(result.load(), c.result);
        EXPECT_EQ(endedAt.load(), c.endsAt);
        pf::SetEvent(release);
        waiter.join();
    }
    EXPECT_EQ(pf::WaitForSingleObject(event, 0), pf::WAIT_OBJECT_0);
    pf::ResetEvent(event);
    EXPECT_EQ(pf::WaitForSingleObject(event, 0), pf::WAIT_TIMEOUT) << "a time-out of 0 looks once";

    std::atomic<long> task{0};
    std::atomic<pf::DWORD> result{0};
    std::thread last([&] {
        task = platform::testing::currentThreadTaskId();
        result = pf::WaitForSingleObject(event, 30);
    });
    while (task.load() == 0) std::this_thread::yield();
    platform::testing::waitUntilThreadAsleep(task.load(), [&] { return result.load() != 0; });
    pf::setFakeSleepWaits(false);
    last.join();
    EXPECT_EQ(result.load(), pf::WAIT_TIMEOUT);
    pf::CloseHandle(release);
    pf::CloseHandle(event);
    pf::removeFakeClock();
}

// An event set for a paced thread that is blocked on it is taken before
// settling returns, even with the clock still: the thread has worked on
// it and blocks again.
TEST(Clock, SettlingWaitsForAWokenWaiterToTakeItsEvent) {
    pf::installFakeClock(0);
    pf::setFakeSleepWaits(true);
    pf::HANDLE event = pf::CreateEventA(false, false);
    std::atomic<bool> started{false};
    std::atomic<int> taken{0};
    std::atomic<bool> stop{false};
    std::thread waiter([&] {
        const pf::PacedThreadScope paced;
        started = true;
        while (!stop.load()) {
            if (pf::WaitForSingleObject(event, pf::INFINITE) == pf::WAIT_OBJECT_0) ++taken;
        }
    });
    while (!started.load()) std::this_thread::yield();
    ASSERT_TRUE(pf::settleFakeSleepers());
    for (int round = 1; round <= 20; ++round) {
        pf::SetEvent(event);
        ASSERT_TRUE(pf::settleFakeSleepers()) << round;
        EXPECT_EQ(taken.load(), round);
    }
    stop = true;
    pf::SetEvent(event);
    waiter.join();
    pf::CloseHandle(event);
    pf::removeFakeClock();
}

// A message that a paced thread sends is waited for by settling, served by
// another thread however slowly, or by the settling thread itself, which
// serves its own windows meanwhile.
TEST(Clock, SettlingWaitsForAPacedThreadsSentMessage) {
    pf::installFakeClock(0);
    pf::setFakeSleepWaits(true);
    // The test's settling for each send: the answer value comes only once
    // the test has gone into it, so a settling that did not wait for the
    // answer would be back before it.
    std::atomic<pf::LRESULT> settling{0};
    const auto answer = [&settling](pf::LRESULT value) {
        return [value, &settling](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
            if (message != pf::WM_USER) return std::nullopt;
            while (settling.load() < value) std::this_thread::yield();
            return value;
        };
    };
    std::atomic<pf::HWND> other{nullptr};
    std::atomic<pf::DWORD> otherThread{0};
    std::thread receiver([&] {
        platform::testing::TestWindow window(0, pf::RECT{0, 0, 10, 10}, nullptr, answer(1));
        otherThread = pf::GetCurrentThreadId();
        other = window.handle();
        pf::MSG message;
        while (pf::GetMessageA(&message, nullptr, 0, 0) > 0) pf::DispatchMessageA(&message);
    });
    while (other.load() == nullptr) std::this_thread::yield();
    platform::testing::TestWindow own(0, pf::RECT{0, 0, 10, 10}, nullptr, answer(2));

    // Each send goes when the test lets the sender on.
    pf::HANDLE go = pf::CreateEventA(false, false);
    std::atomic<bool> started{false};
    std::array<std::atomic<pf::LRESULT>, 2> answers{};
    std::thread sender([&] {
        const pf::PacedThreadScope paced;
        started = true;
        pf::WaitForSingleObject(go, pf::INFINITE);
        answers[0] = pf::SendMessageA(other.load(), pf::WM_USER, 0, 0);
        pf::WaitForSingleObject(go, pf::INFINITE);
        answers[1] = pf::SendMessageA(own.handle(), pf::WM_USER, 0, 0);
        pf::WaitForSingleObject(go, pf::INFINITE);
    });
    while (!started.load()) std::this_thread::yield();
    ASSERT_TRUE(pf::settleFakeSleepers());
    pf::SetEvent(go);
    settling = 1;
    ASSERT_TRUE(pf::settleFakeSleepers());
    EXPECT_EQ(answers[0].load(), 1) << "served by the other thread";
    pf::SetEvent(go);
    settling = 2;
    ASSERT_TRUE(pf::settleFakeSleepers());
    EXPECT_EQ(answers[1].load(), 2) << "served by the settling thread";
    pf::SetEvent(go);
    sender.join();
    pf::CloseHandle(go);
    pf::PostThreadMessageA(otherThread.load(), pf::WM_QUIT, 0, 0);
    receiver.join();
    pf::removeFakeClock();
}

TEST(Clock, RealClockMovesForward) {
    pf::DWORD a = pf::timeGetTime();
    pf::Sleep(3);
    EXPECT_GE(static_cast<pf::DWORD>(pf::timeGetTime() - a), 2u);
}

}  // namespace
