/*
 * Drives the kernel's threads from the test's own thread: each worker runs a std::function through
 * runBody, events hold it or report its progress, and wait results and exit codes tell the
 * outcome. A worker gets only the address of its body, and the bodies capture the test's locals by
 * reference, so a test has to see its threads end before it returns. Waits that should succeed are
 * bounded by kLong, those that should time out by kShort. Stopping is cooperative: a request
 * raises a flag and the worker leaves its loop or wait itself.
 */
#include "platform/kernel/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/kernel/internal/MessageQueueHooks.h"
#include "platform/tests/ThreadTestBody.h"

namespace {

using threadtest::Body;
using threadtest::kLong;
using threadtest::kShort;
using threadtest::runBody;

// Passes the body by address, so it must stay alive and in place until the thread has ended.
pf::HANDLE startThread(Body& body, pf::DWORD flags = 0, pf::DWORD* id = nullptr,
                       pf::DWORD stackSize = 0) {
    return pf::CreateThread(nullptr, stackSize, runBody, &body, flags, id);
}

// Returns STILL_ACTIVE while the thread has not ended; the check inside reports a handle that is
// refused.
pf::DWORD exitCodeOf(pf::HANDLE thread) {
    pf::DWORD code = 0;
    EXPECT_EQ(pf::GetExitCodeThread(thread, &code), 1);
    return code;
}

// Closes every handle given, at the end of a test.
struct Handles {
    std::vector<pf::HANDLE> list;
    // Hands the handle back, so that a create call can be wrapped where it stands.
    pf::HANDLE add(pf::HANDLE h) {
        list.push_back(h);
        return h;
    }
    // Only closes the handles; waiting for the threads to end is left to each test.
    ~Handles() {
        for (pf::HANDLE h : list) pf::CloseHandle(h);
    }
};

// The worker is held at an event while the test posts to it, so the message can only be found
// later if the queue existed from the start. Its exit code carries the result: 42 from wParam, 1
// for no message, 2 for a wrong one.
TEST(Thread, RunsWithItsQueueFromTheStartAndReportsItsExitCode) {
    Handles h;
    pf::HANDLE go = h.add(pf::CreateEventA(true, false));
    Body body = [&]() -> pf::DWORD {
        pf::WaitForSingleObject(go, kLong);
        pf::MSG msg;
        if (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) == 0) return 1;
        return msg.message == pf::WM_USER + 5 ? static_cast<pf::DWORD>(msg.wParam) : 2;
    };
    pf::DWORD id = 0;
    pf::HANDLE thread = h.add(startThread(body, 0, &id, 64 * 1024));
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, pf::GetCurrentThreadId());
    // The queue exists before the thread has run a line of its procedure.
    EXPECT_EQ(pf::PostThreadMessageA(id, pf::WM_USER + 5, 42, 0), 1);
    // The thread still stands at go, so neither check depends on timing.
    EXPECT_EQ(exitCodeOf(thread), pf::STILL_ACTIVE);
    EXPECT_EQ(pf::WaitForSingleObject(thread, 0), pf::WAIT_TIMEOUT);

    pf::SetEvent(go);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(thread), 42u);
    EXPECT_EQ(pf::PostThreadMessageA(id, pf::WM_USER, 0, 0), 0);  // its queue is gone
    // Suspending an ended thread fails.
    EXPECT_EQ(pf::SuspendThread(thread), 0xFFFFFFFFu);
}

// Follows the suspend count through the returned previous values: creation sets 1, SuspendThread
// returns 1 and makes it 2, the first ResumeThread returns 2 and leaves 1, the second returns 1
// and lets the thread run.
TEST(Thread, StartedSuspendedRunsOnlyWhenTheCountReachesZero) {
    Handles h;
    pf::HANDLE ran = h.add(pf::CreateEventA(true, false));
    Body body = [&]() -> pf::DWORD {
        pf::SetEvent(ran);
        return 7;
    };
    pf::HANDLE thread = h.add(startThread(body, pf::CREATE_SUSPENDED));
    EXPECT_EQ(pf::SuspendThread(thread), 1u);
    EXPECT_EQ(pf::ResumeThread(thread), 2u);
    EXPECT_EQ(pf::WaitForSingleObject(ran, kShort), pf::WAIT_TIMEOUT);
    EXPECT_EQ(pf::ResumeThread(thread), 1u);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(pf::WaitForSingleObject(ran, 0), pf::WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(thread), 7u);
    // Resuming an ended thread reports a count of 0, not the failure value that suspending one
    // gives.
    EXPECT_EQ(pf::ResumeThread(thread), 0u);
}

TEST(Thread, SuspendParksARunningThreadAtItsNextWait) {
    Handles h;
    // These events reset themselves when a wait takes them, so each SetEvent stands for one pass
    // of the loop.
    pf::HANDLE work = h.add(pf::CreateEventA(false, false));
    pf::HANDLE tick = h.add(pf::CreateEventA(false, false));
    std::atomic<int> ticks{0};
    Body body = [&]() -> pf::DWORD {
        while (pf::WaitForSingleObject(work, kLong) == pf::WAIT_OBJECT_0 && !pf::threadStopRequested()) {
            ++ticks;
            pf::SetEvent(tick);
        }
        return 0;
    };
    pf::HANDLE thread = h.add(startThread(body));
    pf::SetEvent(work);
    ASSERT_EQ(pf::WaitForSingleObject(tick, kLong), pf::WAIT_OBJECT_0);

    // Returns the previous count, 0 for a running thread. The worker has reported its tick and has
    // only its next wait ahead.
    EXPECT_EQ(pf::SuspendThread(thread), 0u);
    pf::SetEvent(work);
    EXPECT_EQ(pf::WaitForSingleObject(tick, kShort), pf::WAIT_TIMEOUT);
    // The signal on work has not been acted on while the thread is parked. It is not lost either:
    // the second tick follows after the resume without another SetEvent.
    EXPECT_EQ(ticks.load(), 1);
    EXPECT_EQ(pf::ResumeThread(thread), 1u);
    ASSERT_EQ(pf::WaitForSingleObject(tick, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(ticks.load(), 2);

    // The request comes before the signal, so the worker finds the flag raised when it wakes and
    // leaves without another tick.
    pf::requestThreadStop(thread, 0);
    pf::SetEvent(work);
    EXPECT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
}

TEST(Thread, StopRequestEndsAMessageLoopWithTheRequestedCode) {
    Handles h;
    pf::HANDLE looping = h.add(pf::CreateEventA(true, false));
    std::atomic<bool> sawStopFlag{false};
    Body body = [&]() -> pf::DWORD {
        pf::MSG msg;
        pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_NOREMOVE);
        pf::SetEvent(looping);
        // Nobody posts a message here; the loop ends because the stop request makes GetMessageA
        // return no positive value.
        while (pf::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        }
        // Read on the worker itself, as the flag belongs to the calling thread.
        sawStopFlag = pf::threadStopRequested();
        return 1;  // the requested code wins
    };
    pf::HANDLE thread = h.add(startThread(body));
    ASSERT_EQ(pf::WaitForSingleObject(looping, kLong), pf::WAIT_OBJECT_0);
    EXPECT_FALSE(pf::threadStopRequested());  // only the asked thread sees it
    EXPECT_EQ(pf::requestThreadStop(thread, 33), 1);
    // The second request is accepted as well but does not replace 33.
    EXPECT_EQ(pf::requestThreadStop(thread, 44), 1);  // the first code counts
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    EXPECT_TRUE(sawStopFlag.load());
    EXPECT_EQ(exitCodeOf(thread), 33u);
}

TEST(Thread, StopEventWakesAThreadWaitingOnItsOwnEvents) {
    Handles h;
    pf::HANDLE work = h.add(pf::CreateEventA(false, false));
    Body body = [&]() -> pf::DWORD {
        // Opens the calling thread's own stop event; the body closes this handle again.
        pf::HANDLE stop = pf::openThreadStopEvent();
        pf::HANDLE both[] = {work, stop};
        pf::DWORD r = pf::WaitForMultipleObjects(2, both, 0, kLong);
        pf::CloseHandle(stop);
        return r;
    };
    pf::HANDLE thread = h.add(startThread(body));
    // The work event is never set, so only the stop event can end the wait.
    pf::requestThreadStop(thread, 0);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    // The body returns the index of the event that woke it, 1 for stop, yet the exit code is the
    // requested 0.
    EXPECT_EQ(exitCodeOf(thread), 0u);
    EXPECT_EQ(pf::openThreadStopEvent(), nullptr);  // the test's own thread has none
}

TEST(Thread, ThreadThatNeverBeganEndsWithoutRunningAndCancelsSentCalls) {
    Handles h;
    std::atomic<bool> ran{false};
    std::vector<bool> sentResults;
    Body body = [&]() -> pf::DWORD {
        ran = true;
        return 5;
    };
    pf::DWORD id = 0;
    pf::HANDLE thread = h.add(startThread(body, pf::CREATE_SUSPENDED, &id));
    // The thread is still suspended, so the call stays pending. When the thread ends unstarted,
    // the callback gets false, which tells the sender that nobody served it.
    ASSERT_EQ(pf::deliverSentCall(id, [&](bool served) { sentResults.push_back(served); }), 1);
    EXPECT_EQ(pf::requestThreadStop(thread, 9), 1);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(exitCodeOf(thread), 9u);
    // Read only after the thread has ended, when no callback can still be adding to the list.
    EXPECT_EQ(sentResults, std::vector<bool>{false});
    EXPECT_EQ(pf::deliverSentCall(id, [](bool) {}), 0);
}

TEST(Thread, SentCallsAreServedWhileTheThreadWaits) {
    Handles h;
    pf::HANDLE never = h.add(pf::CreateEventA(true, false));
    pf::HANDLE served = h.add(pf::CreateEventA(true, false));
    pf::DWORD servedOn = 0;
    Body body = [&] { return pf::WaitForSingleObject(never, kLong); };
    pf::DWORD id = 0;
    pf::HANDLE thread = h.add(startThread(body, 0, &id));
    // The callback stores the id before it sets the event, and the test reads it only after
    // waiting for that event.
    ASSERT_EQ(pf::deliverSentCall(id,
                                  [&](bool ok) {
                                      if (ok) servedOn = pf::GetCurrentThreadId();
                                      pf::SetEvent(served);
                                  }),
              1);
    ASSERT_EQ(pf::WaitForSingleObject(served, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(servedOn, id);
    EXPECT_EQ(pf::WaitForSingleObject(thread, 0), pf::WAIT_TIMEOUT);  // still waiting
    pf::SetEvent(never);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
}

TEST(Thread, PriorityIsKeptAndCheckedAndBadHandlesGetNeutralResults) {
    Handles h;
    pf::HANDLE go = h.add(pf::CreateEventA(true, false));
    Body body = [&] { return pf::WaitForSingleObject(go, kLong); };
    pf::HANDLE thread = h.add(startThread(body));
    EXPECT_EQ(pf::GetThreadPriority(thread), pf::THREAD_PRIORITY_NORMAL);
    for (int p : {pf::THREAD_PRIORITY_IDLE, pf::THREAD_PRIORITY_HIGHEST, pf::THREAD_PRIORITY_TIME_CRITICAL}) {
        EXPECT_EQ(pf::SetThreadPriority(thread, p), 1);
        EXPECT_EQ(pf::GetThreadPriority(thread), p);
    }
    // 3 lies between THREAD_PRIORITY_HIGHEST and THREAD_PRIORITY_TIME_CRITICAL and is no level, so
    // it is refused and the last accepted priority stays.
    EXPECT_EQ(pf::SetThreadPriority(thread, 3), 0);
    EXPECT_EQ(pf::GetThreadPriority(thread), pf::THREAD_PRIORITY_TIME_CRITICAL);

    // An event handle is valid but of the wrong kind, and each call answers with its own failure
    // value.
    EXPECT_EQ(pf::GetThreadPriority(go), pf::THREAD_PRIORITY_ERROR_RETURN);  // an event
    EXPECT_EQ(pf::SetThreadPriority(nullptr, 0), 0);
    EXPECT_EQ(pf::SuspendThread(go), 0xFFFFFFFFu);
    EXPECT_EQ(pf::ResumeThread(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(pf::requestThreadStop(go, 0), 0);
    pf::DWORD code = 0;
    EXPECT_EQ(pf::GetExitCodeThread(go, &code), 0);
    EXPECT_EQ(pf::CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);

    pf::SetEvent(go);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
}

TEST(Thread, InputAttachmentNeedsTwoDistinctThreadsWithQueues) {
    Handles h;
    pf::HANDLE go = h.add(pf::CreateEventA(true, false));
    Body body = [&] { return pf::WaitForSingleObject(go, kLong); };
    pf::DWORD a = 0;
    pf::DWORD b = 0;
    // Both threads share one body, which only waits; the event stays set once signalled and so
    // releases both.
    pf::HANDLE threads[] = {h.add(startThread(body, 0, &a)), h.add(startThread(body, 0, &b))};

    EXPECT_EQ(pf::AttachThreadInput(a, b, 1), 1);
    EXPECT_EQ(pf::AttachThreadInput(a, b, 1), 1);  // already joined
    EXPECT_EQ(pf::AttachThreadInput(a, b, 0), 1);
    EXPECT_EQ(pf::AttachThreadInput(a, b, 0), 0);  // not joined any more
    // A thread cannot be joined to itself, and id 0 names no thread.
    EXPECT_EQ(pf::AttachThreadInput(a, a, 1), 0);
    EXPECT_EQ(pf::AttachThreadInput(a, 0, 1), 0);

    pf::SetEvent(go);
    ASSERT_EQ(pf::WaitForMultipleObjects(2, threads, 1, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(pf::AttachThreadInput(a, b, 1), 0);  // both have ended
}

TEST(Thread, IdsAreDistinctAndNeverZero) {
    Handles h;
    // Sized before the threads start and never resized; each worker writes only its own element,
    // so no lock is needed.
    std::vector<pf::DWORD> seen(8, 0);
    std::vector<Body> bodies;
    for (std::size_t i = 0; i < seen.size(); ++i)
        bodies.push_back([&seen, i]() -> pf::DWORD {
            seen[i] = pf::GetCurrentThreadId();
            return 0;
        });
    // Starts the threads only when all bodies are in the vector: a later push_back could move them
    // and leave a running thread with a stale address.
    for (Body& body : bodies) h.add(startThread(body));
    // The list holds nothing but the eight thread handles, so it can serve as the wait array.
    ASSERT_EQ(pf::WaitForMultipleObjects(static_cast<pf::DWORD>(h.list.size()), h.list.data(), 1, kLong),
              pf::WAIT_OBJECT_0);
    std::set<pf::DWORD> distinct(seen.begin(), seen.end());
    distinct.insert(pf::GetCurrentThreadId());
    EXPECT_EQ(distinct.size(), seen.size() + 1);
    EXPECT_EQ(distinct.count(0), 0u);
}

}  // namespace
