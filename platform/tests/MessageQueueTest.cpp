/*
 * Exercises a thread's message queue from posting to quitting: filtered reads, waiting, sent calls
 * and timers. Most tests post to the test thread itself and read back through the fixture's peek
 * helper. Those about blocking or about another thread's queue start a second thread and read what
 * it saw from its exit code or from captured variables once it has ended. Queue and clock outlive
 * a single test, so the fixture empties the one and restores the other. Timer tests move a fake
 * clock by hand, which makes due times exact.
 */
#include "platform/kernel/MessageQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/internal/MessageQueueHooks.h"
#include "platform/tests/ThreadTestBody.h"

namespace {

using threadtest::Body;
using threadtest::kLong;
using threadtest::kShort;
using threadtest::runBody;
constexpr pf::UINT kFirst = pf::WM_USER + 1;
constexpr pf::UINT kSecond = pf::WM_USER + 2;

// The tests below use the test thread's own queue; it starts and ends empty
// and on the real clock.
class MessageQueue : public testing::Test {
protected:
    void SetUp() override { drain(); }
    void TearDown() override {
        // Runs after every test, including those that never installed a fake clock.
        pf::removeFakeClock();
        drain();
    }
    static void drain() {
        pf::MSG msg;
        // A pending quit comes out of a peek like any message, so one left by a test is removed
        // here and cannot reach the next.
        while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
        }
    }
    static pf::DWORD self() { return pf::GetCurrentThreadId(); }
    // The next message of the test thread, or WM_NULL when there is none.
    static pf::MSG peek(pf::UINT flags = pf::PM_REMOVE, pf::HWND window = nullptr, pf::UINT first = 0,
                        pf::UINT last = 0) {
        pf::MSG msg{};
        // Turning a failed peek into WM_NULL lets tests compare the message directly. A test that
        // posted WM_NULL itself could not tell the two apart.
        if (!pf::PeekMessageA(&msg, window, first, last, flags)) msg.message = pf::WM_NULL;
        return msg;
    }
};

TEST_F(MessageQueue, PostedMessagesComeInOrderThenQuit) {
    ASSERT_EQ(pf::PostThreadMessageA(self(), kFirst, 1, -1), 1);
    ASSERT_EQ(pf::PostThreadMessageA(self(), kSecond, 2, -2), 1);
    ASSERT_EQ(pf::PostThreadMessageA(self(), pf::WM_APP, 3, -3), 1);
    // Posted before anything is read, to show that the quit is held back until the three posted
    // messages are gone.
    pf::PostQuitMessage(7);

    EXPECT_EQ(peek(pf::PM_REMOVE, nullptr, pf::WM_APP, pf::WM_APP).wParam, 3u);  // range filter
    EXPECT_EQ(peek(pf::PM_NOREMOVE).message, kFirst);                           // looked at, left
    pf::MSG msg;
    ASSERT_EQ(pf::GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, -1);
    EXPECT_EQ(msg.hwnd, nullptr);
    // This filter takes messages that belong to no window, which is what PostThreadMessageA makes.
    ASSERT_EQ(pf::GetMessageA(&msg, pf::HWND_THREAD_ONLY, 0, 0), 1);
    EXPECT_EQ(msg.message, kSecond);
    // A quit still fills the message, with the exit code in wParam, but the call returns 0 so that
    // a loop ends.
    EXPECT_EQ(pf::GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, pf::WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // The quit is handed out once; after that the queue is empty.
    EXPECT_EQ(peek().message, pf::WM_NULL);
    // A null message pointer gives -1, which is why a loop has to test for > 0 and not just for
    // nonzero.
    EXPECT_EQ(pf::GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(MessageQueue, QuitFitsEveryFilterButWaitsForFittingPostedMessages) {
    pf::PostQuitMessage(0);
    pf::PostThreadMessageA(self(), kFirst, 0, 0);
    // WM_QUIT lies outside this range and still comes through, because kFirst does not fit the
    // filter and so does not hold it back.
    EXPECT_EQ(peek(pf::PM_REMOVE, nullptr, pf::WM_TIMER, pf::WM_TIMER).message, pf::WM_QUIT);
    // A made-up handle, used only as a filter value.
    auto* someWindow = reinterpret_cast<pf::HWND>(static_cast<std::intptr_t>(0x1000));
    EXPECT_EQ(peek(pf::PM_REMOVE, someWindow).message, pf::WM_NULL);  // thread messages skipped
    EXPECT_EQ(peek().message, kFirst);
}

TEST_F(MessageQueue, PostingNeedsAQueue) {
    EXPECT_EQ(pf::PostThreadMessageA(0, kFirst, 0, 0), 0);
    pf::DWORD foreignId = 0;
    pf::BOOL beforeQueue = -1;
    pf::HANDLE posted = pf::CreateEventA(false, false);
    pf::MSG got{};
    std::thread foreign([&] {
        foreignId = pf::GetCurrentThreadId();  // an id, but no queue yet
        beforeQueue = pf::PostThreadMessageA(foreignId, kFirst, 0, 0);
        pf::MSG msg;
        pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_NOREMOVE);  // makes the queue
        pf::SetEvent(posted);
        pf::GetMessageA(&got, nullptr, 0, 0);
    });
    // Posting has to wait for the event: before the peek above, the thread has no queue and the
    // post would fail. The wait also makes foreignId readable here.
    ASSERT_EQ(pf::WaitForSingleObject(posted, kLong), pf::WAIT_OBJECT_0);
    EXPECT_EQ(pf::PostThreadMessageA(foreignId, kSecond, 9, 0), 1);
    // beforeQueue and got are written by the other thread, so they are checked only after the
    // join.
    foreign.join();
    EXPECT_EQ(beforeQueue, 0);
    EXPECT_EQ(got.message, kSecond);
    EXPECT_EQ(pf::PostThreadMessageA(foreignId, kFirst, 0, 0), 0);  // that thread has ended
    pf::CloseHandle(posted);
}

TEST_F(MessageQueue, ALoopOnAnotherThreadGetsEveryMessageInOrder) {
    std::vector<pf::WPARAM> received;
    Body loop = [&]() -> pf::DWORD {
        pf::MSG msg;
        while (pf::GetMessageA(&msg, nullptr, 0, 0) > 0) received.push_back(msg.wParam);
        // The loop ends on the quit, so msg still holds it and its wParam becomes the exit code.
        return static_cast<pf::DWORD>(msg.wParam);
    };
    pf::DWORD id = 0;
    pf::HANDLE thread = pf::CreateThread(nullptr, 0, runBody, &loop, 0, &id);
    std::vector<pf::WPARAM> sent;
    // Posting starts as soon as CreateThread returns, with no wait for a first peek, so the new
    // thread must be able to take posts from the outset. 500 messages stay far below the 10000 at
    // which a queue refuses more.
    for (pf::WPARAM i = 0; i < 500; ++i) {
        ASSERT_EQ(pf::PostThreadMessageA(id, kFirst, i, 0), 1);
        sent.push_back(i);
    }
    pf::PostThreadMessageA(id, pf::WM_QUIT, 77, 0);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    // Read only after the wait above has seen the thread end.
    EXPECT_EQ(received, sent);
    pf::DWORD code = 0;
    pf::GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 77u);
    pf::CloseHandle(thread);
}

TEST_F(MessageQueue, WaitMessageWakesOnANewMessageOnly) {
    pf::HANDLE waiting = pf::CreateEventA(false, false);
    Body body = [&]() -> pf::DWORD {
        pf::MSG msg;
        pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_NOREMOVE);  // sees the queue empty
        pf::SetEvent(waiting);
        pf::WaitMessage();
        // Returns 0 if the wait ended with nothing in the queue, so the exit code also shows a
        // wrong wake-up.
        return pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) ? msg.message : 0;
    };
    pf::DWORD id = 0;
    pf::HANDLE thread = pf::CreateThread(nullptr, 0, runBody, &body, 0, &id);
    ASSERT_EQ(pf::WaitForSingleObject(waiting, kLong), pf::WAIT_OBJECT_0);
    // A timeout here means the thread is still blocked: an empty queue does not end the wait.
    EXPECT_EQ(pf::WaitForSingleObject(thread, kShort), pf::WAIT_TIMEOUT);
    pf::PostThreadMessageA(id, kSecond, 0, 0);
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    pf::DWORD code = 0;
    pf::GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, kSecond);
    pf::CloseHandle(thread);
    pf::CloseHandle(waiting);

    pf::PostThreadMessageA(self(), kFirst, 0, 0);
    EXPECT_EQ(pf::WaitMessage(), 1);  // not looked at yet: returns at once
}

TEST_F(MessageQueue, SentCallsComeBeforePostedMessagesAndTimersLast) {
    pf::installFakeClock(1000);
    pf::UINT_PTR timer = pf::SetTimer(nullptr, 0, 100);
    // The timer is due at 1000 + 100 = 1100. With it, the post and the sent call are all ready
    // before the first peek, so only priority decides the order.
    pf::advanceFakeClock(100);
    pf::PostThreadMessageA(self(), kFirst, 0, 0);
    std::vector<int> order;
    ASSERT_EQ(pf::deliverSentCall(self(),
                                  [&](bool served) {
                                      EXPECT_TRUE(served);
                                      order.push_back(1);
                                  }),
              1);
    // The sent call is not returned as a message: by the time this peek hands over kFirst, it has
    // run.
    pf::MSG msg = peek();
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(msg.message, kFirst);
    msg = peek();
    EXPECT_EQ(msg.message, pf::WM_TIMER);
    EXPECT_EQ(msg.wParam, timer);
    EXPECT_EQ(msg.time, 1100u);
    EXPECT_EQ(pf::KillTimer(nullptr, timer), 1);
}

TEST_F(MessageQueue, ThreadTimersFollowTheFakeClock) {
    // This is 64 ms before the 32-bit count wraps, so a 100 ms timer falls due at count 36, and
    // elapsed time has to be right across the wrap.
    pf::installFakeClock(0xFFFFFFC0u);  // the count wraps during the test
    pf::UINT_PTR timer = pf::SetTimer(nullptr, 0, 100);
    ASSERT_NE(timer, 0u);
    pf::advanceFakeClock(99);
    EXPECT_EQ(peek().message, pf::WM_NULL);
    pf::advanceFakeClock(1);
    pf::MSG msg = peek(pf::PM_NOREMOVE);
    EXPECT_EQ(msg.message, pf::WM_TIMER);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, timer);
    EXPECT_EQ(peek(pf::PM_NOREMOVE).message, pf::WM_TIMER);  // still due
    // A filter that leaves out WM_TIMER must not use up the due timer; the next peek still gets
    // it.
    EXPECT_EQ(peek(pf::PM_REMOVE, nullptr, kFirst, kSecond).message, pf::WM_NULL);
    EXPECT_EQ(peek().message, pf::WM_TIMER);
    EXPECT_EQ(peek().message, pf::WM_NULL);  // the period starts again
    pf::advanceFakeClock(250);
    EXPECT_EQ(peek().message, pf::WM_TIMER);  // missed periods give one message
    EXPECT_EQ(peek().message, pf::WM_NULL);

    EXPECT_EQ(pf::SetTimer(nullptr, timer, 1), timer);  // restarted, clamped to 10 ms
    pf::advanceFakeClock(9);
    EXPECT_EQ(peek().message, pf::WM_NULL);
    pf::advanceFakeClock(1);
    EXPECT_EQ(peek().message, pf::WM_TIMER);

    pf::UINT_PTR other = pf::SetTimer(nullptr, 12345, 10);  // an unknown id gets a new one
    EXPECT_NE(other, timer);
    EXPECT_EQ(pf::KillTimer(nullptr, timer), 1);
    EXPECT_EQ(pf::KillTimer(nullptr, other), 1);
    // The first kill removed the timer, so a second one finds nothing and returns 0.
    EXPECT_EQ(pf::KillTimer(nullptr, other), 0);
    pf::advanceFakeClock(1000);
    EXPECT_EQ(peek().message, pf::WM_NULL);
}

TEST_F(MessageQueue, FakeClockAdvanceFiresTheTimerOfABlockedThread) {
    pf::installFakeClock(5000);
    pf::HANDLE armed = pf::CreateEventA(false, false);
    Body body = [&]() -> pf::DWORD {
        pf::UINT_PTR timer = pf::SetTimer(nullptr, 0, 60000);
        // Set after SetTimer, so the period is sure to start at 5000. The thread may or may not
        // have reached GetMessageA when the clock moves; both cases must end with the timer
        // message.
        pf::SetEvent(armed);
        pf::MSG msg;
        pf::GetMessageA(&msg, nullptr, 0, 0);
        return msg.message == pf::WM_TIMER && msg.wParam == timer ? pf::timeGetTime() : 0;
    };
    pf::HANDLE thread = pf::CreateThread(nullptr, 0, runBody, &body, 0, nullptr);
    ASSERT_EQ(pf::WaitForSingleObject(armed, kLong), pf::WAIT_OBJECT_0);
    pf::advanceFakeClock(60000);
    pf::wakeWaitingThreads();
    ASSERT_EQ(pf::WaitForSingleObject(thread, kLong), pf::WAIT_OBJECT_0);
    pf::DWORD code = 0;
    pf::GetExitCodeThread(thread, &code);
    // 5000 + 60000; any other message would have given 0.
    EXPECT_EQ(code, 65000u);
    pf::CloseHandle(thread);
    pf::CloseHandle(armed);
}

TEST_F(MessageQueue, AFullQueueRefusesMorePosts) {
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(pf::PostThreadMessageA(self(), kFirst, i, 0), 1);
    EXPECT_EQ(pf::PostThreadMessageA(self(), kFirst, 0, 0), 0);
    EXPECT_EQ(peek().wParam, 0u);  // nothing already queued was lost
    // The peek freed one place, so one more post fits. The fixture's drain removes the rest.
    EXPECT_EQ(pf::PostThreadMessageA(self(), kSecond, 0, 0), 1);
}

}  // namespace
