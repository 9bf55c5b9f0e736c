/*
 * Checks events, waits, handle duplication and thread exit codes by driving real threads through
 * the pf kernel calls. Threads run a Body lambda through startThread, report back through events
 * and atomics, and give their wait result as exit code. Waits with a zero timeout read, and for
 * auto-reset events use up, a signal, so the order of the checks matters. The last tests look at
 * threads from outside, through their records under /proc/self/task, to see whether they are
 * asleep and how often they have gone to sleep.
 */
#include "platform/kernel/Kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/kernel/LastError.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/ThreadSleep.h"
#include "platform/tests/ThreadTestBody.h"

namespace {

using threadtest::Body;
using threadtest::kLong;
using threadtest::kShort;
using threadtest::runBody;

// The new thread gets a pointer to body, not a copy, so the Body and whatever its lambda captures
// by reference must stay alive until the thread has ended.
pf::HANDLE startThread(Body& body) { return pf::CreateThread(nullptr, 0, runBody, &body, 0, nullptr); }

// Expected results of two zero-timeout waits made straight after creation. The second differs from
// the first just for an auto-reset event created set, whose signal the first wait uses up.
struct EventCase {
    bool manualReset;
    bool initialState;
    pf::DWORD firstWait;
    pf::DWORD secondWait;
};

TEST(Kernel, EventStatesAndResetKinds) {
    const EventCase cases[] = {
        {true, true, pf::WAIT_OBJECT_0, pf::WAIT_OBJECT_0},  // manual stays set
        {false, true, pf::WAIT_OBJECT_0, pf::WAIT_TIMEOUT},  // auto resets on the wait
        {true, false, pf::WAIT_TIMEOUT, pf::WAIT_TIMEOUT},
        {false, false, pf::WAIT_TIMEOUT, pf::WAIT_TIMEOUT},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        pf::HANDLE event = pf::CreateEventA(c.manualReset, c.initialState);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(pf::WaitForSingleObject(event, 0), c.firstWait);
        EXPECT_EQ(pf::WaitForSingleObject(event, 0), c.secondWait);
        // Set followed by reset leaves either kind unsignalled, so the wait below must time out
        // whatever state the event was created in.
        EXPECT_EQ(pf::SetEvent(event), 1);
        EXPECT_EQ(pf::ResetEvent(event), 1);
        EXPECT_EQ(pf::WaitForSingleObject(event, 0), pf::WAIT_TIMEOUT);
        EXPECT_EQ(pf::CloseHandle(event), 1);
    }
}

// Two threads wait on one auto-reset gate. The first set must free one and leave the other
// blocked, and the second set frees the other.
TEST(Kernel, AutoResetSetReleasesOneWaiterAtATime) {
    pf::HANDLE gate = pf::CreateEventA(false, false);
    pf::HANDLE woke = pf::CreateEventA(false, false);
    std::atomic<int> released{0};
    Body body = [&]() -> pf::DWORD {
        pf::DWORD r = pf::WaitForSingleObject(gate, kLong);
        // Counted before woke is set, so the main thread, once past its wait on woke, reads a
        // total that includes this release.
        ++released;
        pf::SetEvent(woke);
        return r;
    };
    pf::HANDLE threads[] = {startThread(body), startThread(body)};

    pf::SetEvent(gate);
    ASSERT_EQ(pf::WaitForSingleObject(woke, kLong), pf::WAIT_OBJECT_0);
    // Waits for both threads to end, which must fail while one is still at the gate. The timeout
    // also gives a second thread freed by mistake the time to show up in released.
    EXPECT_EQ(pf::WaitForMultipleObjects(2, threads, 1, kShort), pf::WAIT_TIMEOUT);
    EXPECT_EQ(released.load(), 1);

    pf::SetEvent(gate);
    ASSERT_EQ(pf::WaitForMultipleObjects(2, threads, 1, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(released.load(), 2);
    for (pf::HANDLE t : threads) {
        // Starts at 1 because WAIT_OBJECT_0 is 0: if the call left code unwritten, the comparison
        // below would fail.
        pf::DWORD code = 1;
        EXPECT_EQ(pf::GetExitCodeThread(t, &code), 1);
        EXPECT_EQ(code, pf::WAIT_OBJECT_0);
        pf::CloseHandle(t);
    }
    pf::CloseHandle(gate);
    pf::CloseHandle(woke);
}

// The first event is unset and the other two are set. The first wait returns index 1 and resets
// that event alone, the next returns index 2, and then nothing is left to take.
TEST(Kernel, WaitAnyTakesTheLowestSignalledObjectOnly) {
    pf::HANDLE events[] = {pf::CreateEventA(false, false), pf::CreateEventA(false, true),
                           pf::CreateEventA(false, true)};
    EXPECT_EQ(pf::WaitForMultipleObjects(3, events, 0, 0), pf::WAIT_OBJECT_0 + 1);
    EXPECT_EQ(pf::WaitForSingleObject(events[1], 0), pf::WAIT_TIMEOUT);  // taken
    EXPECT_EQ(pf::WaitForMultipleObjects(3, events, 0, 0), pf::WAIT_OBJECT_0 + 2);
    EXPECT_EQ(pf::WaitForMultipleObjects(3, events, 0, kShort), pf::WAIT_TIMEOUT);
    for (pf::HANDLE e : events) pf::CloseHandle(e);
}

TEST(Kernel, WaitAllTakesEverythingAtOnceOrNothing) {
    pf::HANDLE manual = pf::CreateEventA(true, true);
    pf::HANDLE automatic = pf::CreateEventA(false, false);
    pf::HANDLE both[] = {manual, automatic};

    // The auto-reset event is unset, so a wait for both times out although the manual one is set.
    EXPECT_EQ(pf::WaitForMultipleObjects(2, both, 1, 0), pf::WAIT_TIMEOUT);
    EXPECT_EQ(pf::WaitForSingleObject(manual, 0), pf::WAIT_OBJECT_0);  // left as it was

    // It does not matter whether this thread reaches its wait before or after the set below, since
    // an auto-reset event stays signalled until a wait takes it.
    Body waiter = [&] { return pf::WaitForMultipleObjects(2, both, 1, kLong); };
    pf::HANDLE thread = startThread(waiter);
    pf::SetEvent(automatic);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    pf::DWORD code = 1;
    pf::GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, pf::WAIT_OBJECT_0);
    EXPECT_EQ(pf::WaitForSingleObject(automatic, 0), pf::WAIT_TIMEOUT);  // taken by the wait
    EXPECT_EQ(pf::WaitForSingleObject(manual, 0), pf::WAIT_OBJECT_0);

    for (pf::HANDLE h : {thread, manual, automatic}) pf::CloseHandle(h);
}

// Covers the argument checks of the multiple wait with their error codes, the limit of 64 handles,
// and calls on a handle already closed.
TEST(Kernel, BadWaitsAndHandlesFail) {
    pf::HANDLE event = pf::CreateEventA(true, true);
    // Closed at once but kept by value as a stale handle. No handle is created after that in this
    // test, so the value cannot come to name a new object.
    pf::HANDLE closed = pf::CreateEventA(true, true);
    ASSERT_EQ(pf::CloseHandle(closed), 1);
    pf::HANDLE many[65];
    // One event fills the whole array, so a wait on 65 entries fails for its count and not for a
    // bad handle. The same array with a count of 64 succeeds below.
    for (pf::HANDLE& h : many) h = event;
    pf::HANDLE twice[] = {event, event};
    pf::HANDLE withNull[] = {event, nullptr};

    struct Case {
        const char* what;
        pf::DWORD count;
        const pf::HANDLE* handles;
        pf::BOOL waitAll;
        pf::DWORD error;
    };
    const Case cases[] = {
        {"no handles", 0, many, 0, pf::ERROR_INVALID_PARAMETER},
        {"65 handles", 65, many, 0, pf::ERROR_INVALID_PARAMETER},
        {"null handle", 2, withNull, 0, pf::ERROR_INVALID_HANDLE},
        {"closed handle", 1, &closed, 0, pf::ERROR_INVALID_HANDLE},
        {"one object twice, all", 2, twice, 1, pf::ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since neighbouring cases expect the same code and a leftover from
        // the one before would otherwise pass.
        pf::SetLastError(0);
        EXPECT_EQ(pf::WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), pf::WAIT_FAILED);
        EXPECT_EQ(pf::GetLastError(), c.error);
    }
    EXPECT_EQ(pf::WaitForMultipleObjects(2, twice, 0, 0), pf::WAIT_OBJECT_0);  // any: allowed
    EXPECT_EQ(pf::WaitForMultipleObjects(64, many, 0, 0), pf::WAIT_OBJECT_0);

    EXPECT_EQ(pf::SetEvent(closed), 0);
    EXPECT_EQ(pf::CloseHandle(closed), 0);  // a second close is refused
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::DuplicateHandle(closed), nullptr);
    pf::CloseHandle(event);
}

// The signal is set through the original, which is then closed, and is still found through the
// copy: the state belongs to the event, which lives on while one handle to it is open.
TEST(Kernel, DuplicatedHandleOutlivesTheOriginal) {
    pf::HANDLE original = pf::CreateEventA(false, false);
    pf::HANDLE copy = pf::DuplicateHandle(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(pf::SetEvent(original), 1);
    EXPECT_EQ(pf::CloseHandle(original), 1);
    EXPECT_EQ(pf::WaitForSingleObject(copy, 0), pf::WAIT_OBJECT_0);  // same event
    EXPECT_EQ(pf::CloseHandle(copy), 1);
}

// With nobody waiting, the pulse acts like a set: one later wait succeeds and uses it up, and the
// next times out.
TEST(Kernel, AutoResetPulseWithoutWaiterIsKeptForTheNextWait) {
    pf::HANDLE event = pf::CreateEventA(false, false);
    EXPECT_EQ(pf::PulseEvent(event), 1);
    EXPECT_EQ(pf::WaitForSingleObject(event, 0), pf::WAIT_OBJECT_0);
    EXPECT_EQ(pf::WaitForSingleObject(event, 0), pf::WAIT_TIMEOUT);
    pf::CloseHandle(event);
}

TEST(Kernel, ManualResetPulseReleasesWaitersAndStaysUnsignalled) {
    pf::HANDLE event = pf::CreateEventA(true, false);
    // Manual-reset, so the repeated waits on it in the loop below cannot use up the waiter's
    // report. With 1000 turns of 10 ms the loop gives up after about ten seconds.
    pf::HANDLE done = pf::CreateEventA(true, false);
    Body waiter = [&] {
        pf::DWORD r = pf::WaitForSingleObject(event, kLong);
        pf::SetEvent(done);
        return r;
    };
    pf::HANDLE thread = startThread(waiter);
    // The waiter may not be waiting yet when a pulse comes; pulse until it
    // has been released (a pulse releases only threads already waiting).
    for (int i = 0; i < 1000 && pf::WaitForSingleObject(done, 10) == pf::WAIT_TIMEOUT; ++i)
        pf::PulseEvent(event);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    pf::DWORD code = 1;
    pf::GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, pf::WAIT_OBJECT_0);
    EXPECT_EQ(pf::WaitForSingleObject(event, 0), pf::WAIT_TIMEOUT);
    for (pf::HANDLE h : {thread, event, done}) pf::CloseHandle(h);
}

// A thread of this process as the host's scheduler sees it: whether it is
// asleep, and how often it has gone to sleep so far.
struct KernelTestTask {
    // Zero until the watched thread has stored its id. Atomic because that thread writes it while
    // others read it.
    std::atomic<long> tid{0};

    // Must run on the thread to be watched, as it stores the id of its caller.
    void record() { tid.store(platform::testing::currentThreadTaskId()); }
    // Gives an empty string when the record cannot be opened, for example after the thread has
    // ended.
    std::string field(const char* file) const {
        std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/" + file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Takes the number after the 24 characters of the label. The match must be at the start of the
    // line, which keeps out the nonvoluntary_ctxt_switches line. Returns -1 when the label is not
    // found.
    long sleeps() const {
        std::istringstream lines(field("status"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
        }
        return -1;
    }
    void waitUntilAsleep() const {
        while (tid.load() == 0) std::this_thread::yield();
        platform::testing::waitUntilThreadAsleep(tid.load(), [] { return false; });
    }
};

// A thread asked about while it ends (its record vanishes between the
// open and the read) and after: the answer is no, never an exception.
TEST(Kernel, AThreadEndingWhileAskedIsNotAsleep) {
    // The race between a query and the end of a thread is hit by chance, so it is tried with many
    // threads.
    constexpr int kThreads = 200;
    for (int i = 0; i < kThreads; ++i) {
        KernelTestTask task;
        std::atomic<bool> go{false};
        // The thread publishes its id and then spins on go, so its record still exists when the
        // path to it is built.
        std::thread ending([&] {
            task.record();
            while (!go.load()) std::this_thread::yield();
        });
        while (task.tid.load() == 0) std::this_thread::yield();
        const std::string record = "/proc/self/task/" + std::to_string(task.tid.load()) + "/stat";
        go = true;
        bool threw = false;
        // Goes on asking until the record can no longer be opened, so that the queries span the
        // moment the thread ends.
        while (!threw && std::ifstream(record).good()) {
            try {
                platform::testing::isThreadAsleep(task.tid.load());
            } catch (const std::exception& error) {
                threw = true;
                ADD_FAILURE() << "thread " << i << ": " << error.what();
            }
        }
        // Must come before the early return: destroying a std::thread that is still joinable ends
        // the process.
        ending.join();
        if (threw) return;
        EXPECT_FALSE(platform::testing::isThreadAsleep(task.tid.load()));
    }
}

TEST(Kernel, ASignalWakesOnlyTheThreadsWaitingForIt) {
    // One thread waits for an event, one for its messages, while two other
    // threads trade signals over two more events, each round a hand-over
    // that lets every woken thread run. Those signals must wake neither
    // waiter, and the messages of the second (each answered) must not wake
    // the first. A few sleeps are allowed for the kernel lock they take.
    constexpr int kRounds = 300;
    // Far below kRounds: a waiter woken by each signal would go back to sleep about 300 times,
    // against the 3 allowed here.
    constexpr long kLockSleeps = 3;
    pf::HANDLE awaited = pf::CreateEventA(false, false);
    pf::HANDLE ping = pf::CreateEventA(false, false);
    pf::HANDLE pong = pf::CreateEventA(false, false);
    KernelTestTask eventTask;
    KernelTestTask queueTask;
    Body eventWaiter = [&] {
        eventTask.record();
        return pf::WaitForSingleObject(awaited, kLong);
    };
    Body queueWaiter = [&]() -> pf::DWORD {
        pf::MSG msg;
        // Done before the id is recorded, so once the main thread has seen queueTask asleep, the
        // queue is there to take its posts.
        pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_NOREMOVE);  // the queue exists
        queueTask.record();
        while (pf::GetMessageA(&msg, nullptr, 0, 0) > 0) pf::SetEvent(pong);
        return 0;
    };
    // Answers each ping with one pong. Both events are auto-reset and the main thread waits for
    // pong before the next ping, so no two signals merge into one.
    Body echo = [&]() -> pf::DWORD {
        for (int i = 0; i < kRounds; ++i) {
            if (pf::WaitForSingleObject(ping, kLong) != pf::WAIT_OBJECT_0) return 1;
            pf::SetEvent(pong);
        }
        return 0;
    };
    pf::HANDLE eventThread = startThread(eventWaiter);
    pf::DWORD queueId = 0;
    pf::HANDLE queueThread = pf::CreateThread(nullptr, 0, runBody, &queueWaiter, 0, &queueId);
    eventTask.waitUntilAsleep();
    queueTask.waitUntilAsleep();

    const long eventBefore = eventTask.sleeps();
    const long queueBefore = queueTask.sleeps();
    pf::HANDLE echoThread = startThread(echo);
    for (int i = 0; i < kRounds; ++i) {
        pf::SetEvent(ping);
        ASSERT_EQ(pf::WaitForSingleObject(pong, kLong), pf::WAIT_OBJECT_0);
    }
    EXPECT_LE(eventTask.sleeps() - eventBefore, kLockSleeps);
    EXPECT_LE(queueTask.sleeps() - queueBefore, kLockSleeps);

    // A thread's end wakes every waiter (one of the rare changes that do):
    // the echo thread ends, and the event waiter sleeps again, before the
    // posts are counted.
    ASSERT_EQ(pf::WaitForSingleObject(echoThread, kLong), pf::WAIT_OBJECT_0);
    eventTask.waitUntilAsleep();
    // A fresh baseline, which leaves out the wake-up caused by the end of the echo thread. From
    // here on pong is set by the queue thread, once for each posted message.
    const long eventBeforePosts = eventTask.sleeps();
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(pf::PostThreadMessageA(queueId, pf::WM_USER, 0, 0), 1);
        ASSERT_EQ(pf::WaitForSingleObject(pong, kLong), pf::WAIT_OBJECT_0);
    }
    EXPECT_LE(eventTask.sleeps() - eventBeforePosts, kLockSleeps);

    pf::SetEvent(awaited);
    // GetMessageA returns 0 for WM_QUIT, which ends the queue thread's loop.
    pf::PostThreadMessageA(queueId, pf::WM_QUIT, 0, 0);
    pf::HANDLE threads[] = {eventThread, queueThread, echoThread};
    ASSERT_EQ(pf::WaitForMultipleObjects(3, threads, 1, kLong), pf::WAIT_OBJECT_0);
    for (pf::HANDLE thread : threads) {
        pf::DWORD code = 1;
        pf::GetExitCodeThread(thread, &code);
        EXPECT_EQ(code, 0u);
    }
    for (pf::HANDLE h : {eventThread, queueThread, echoThread, awaited, ping, pong}) pf::CloseHandle(h);
}

}  // namespace
