/*
 * Exercises sending, posting, painting, timers and waits, within one thread and between two. A
 * window belongs to the thread that creates it, so where a second thread must own one, a Worker's
 * body builds the TestWindow, publishes its handle, signals an event and stays alive until the
 * test thread releases it. A handler returns a value to answer a message, or an empty optional to
 * leave it to the default handling. The tests share the queue of the thread they run on, so the
 * fixture empties it around each of them.
 */
#include "platform/windows/WindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Painting.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/TestWindow.h"
#include "platform/tests/ThreadTestBody.h"

namespace {

using pf::testing::TestWindow;

constexpr pf::DWORD kMessagesPopup = pf::WS_POPUP | pf::WS_VISIBLE;
// Every wait below is bounded: a broken send shows as a failure, not a hang.
constexpr pf::DWORD kBound = 10000;

using threadtest::Body;
using threadtest::runBody;

// A thread that runs a body; the handle is waited for (bounded) and closed.
class Worker {
public:
    // The body is moved to the heap because the new thread gets its raw address: that address
    // stays valid however long the constructor's own argument lives.
    explicit Worker(Body body) : body_(std::make_unique<Body>(std::move(body))) {
        handle_ = pf::CreateThread(nullptr, 0, runBody, body_.get(), 0, &id_);
    }
    // The wait comes before the members are destroyed, since the thread is running the function
    // that body_ owns.
    ~Worker() {
        finish();
        pf::CloseHandle(handle_);
    }
    // May be called more than once: an ended thread's handle stays signalled, so the destructor's
    // wait returns at once after a test has already finished the worker. False means that the
    // bound ran out.
    bool finish() { return pf::WaitForSingleObject(handle_, kBound) == pf::WAIT_OBJECT_0; }
    pf::DWORD id() const { return id_; }
    pf::HANDLE handle() const { return handle_; }

private:
    std::unique_ptr<Body> body_;
    pf::HANDLE handle_ = nullptr;
    pf::DWORD id_ = 0;
};

class WindowMessages : public testing::Test {
protected:
    void SetUp() override { drain(); }
    void TearDown() override { drain(); }
    static void drain() {
        pf::MSG msg;
        // Removing a WM_PAINT does not clear the update region that produces it, so without the
        // validation below this loop would get the same message for ever.
        while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE)) {
            if (msg.message == pf::WM_PAINT) pf::ValidateRect(msg.hwnd, nullptr);
        }
    }
};

TEST_F(WindowMessages, SameThreadSendIsACall) {
    int calls = 0;
    TestWindow window(kMessagesPopup, {0, 0, 10, 10}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_USER) return std::nullopt;
                          ++calls;
                          return static_cast<pf::LRESULT>(wParam * 2);
                      });
    // The handler doubles wParam, so 21 comes back as 42. The timeout form returns only success,
    // here 1, and hands the answer, 4 * 2 = 8, out through result.
    EXPECT_EQ(pf::SendMessageA(window.handle(), pf::WM_USER, 21, 0), 42);
    EXPECT_EQ(calls, 1);
    pf::DWORD_PTR result = 0;
    EXPECT_EQ(pf::SendMessageTimeoutA(window.handle(), pf::WM_USER, 4, 0, pf::SMTO_ABORTIFHUNG, 10, &result), 1);
    EXPECT_EQ(result, 8u);
}

TEST_F(WindowMessages, ThreadsSendToEachOthersWindows) {
    // The test thread owns one window, the worker the other; each handler
    // sends to the other thread's window while its own sender waits.
    std::atomic<pf::HWND> workerWindow{nullptr};
    TestWindow mine(kMessagesPopup, {0, 0, 10, 10}, nullptr,
                    [](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                        if (message == pf::WM_USER + 2) return 2;
                        return std::nullopt;
                    });
    const pf::HWND myWindow = mine.handle();
    pf::HANDLE ready = pf::CreateEventA(1, 0);
    pf::HANDLE done = pf::CreateEventA(1, 0);
    Worker worker([&]() -> pf::DWORD {
        // Created inside the body so that the worker owns it, and destroyed when the body returns,
        // which is what makes the handle dead for the checks after finish().
        TestWindow theirs(kMessagesPopup, {0, 0, 10, 10}, nullptr,
                          [&](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                              if (message == pf::WM_USER + 1) return 10 + pf::SendMessageA(myWindow, pf::WM_USER + 2, 0, 0);
                              return std::nullopt;
                          });
        // Stored before the event is set, so the test thread cannot read a null handle after its
        // wait.
        workerWindow = theirs.handle();
        pf::SetEvent(ready);
        // Serves sends while it waits for the end of the test.
        pf::WaitForSingleObject(done, kBound);
        return 0;
    });
    ASSERT_EQ(pf::WaitForSingleObject(ready, kBound), pf::WAIT_OBJECT_0);
    // The worker's handler sends WM_USER + 2 back while this call is still waiting. This thread
    // has to serve that send inside its own wait, or both would block; it answers 2, and 10 + 2
    // makes 12.
    EXPECT_EQ(pf::SendMessageA(workerWindow.load(), pf::WM_USER + 1, 0, 0), 12);
    pf::SetEvent(done);
    EXPECT_TRUE(worker.finish());
    // The worker's window died with it: sends answer 0, posts fail.
    EXPECT_EQ(pf::IsWindow(workerWindow.load()), 0);
    EXPECT_EQ(pf::SendMessageA(workerWindow.load(), pf::WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(pf::PostMessageA(workerWindow.load(), pf::WM_USER, 0, 0), 0);
    pf::CloseHandle(ready);
    pf::CloseHandle(done);
}

TEST_F(WindowMessages, SendToAThreadThatEndsBeforeServingAnswersZero) {
    std::atomic<pf::HWND> window{nullptr};
    pf::HANDLE ready = pf::CreateEventA(1, 0);
    std::atomic<bool> release{false};
    Worker worker([&]() -> pf::DWORD {
        // The handler answers 5 to everything, so a 0 seen by a sender cannot have come from it.
        TestWindow w(kMessagesPopup, {0, 0, 10, 10}, nullptr,
                     [](pf::HWND, pf::UINT, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> { return 5; });
        window = w.handle();
        pf::SetEvent(ready);
        // Busy outside the layer: nothing is served until the thread ends.
        while (!release.load()) pf::Sleep(1);
        return 0;
    });
    ASSERT_EQ(pf::WaitForSingleObject(ready, kBound), pf::WAIT_OBJECT_0);
    pf::DWORD_PTR result = 99;
    // The worker only sleeps and polls, which serves no sends, so the 30 ms run out and the call
    // reports failure.
    EXPECT_EQ(pf::SendMessageTimeoutA(window.load(), pf::WM_USER, 0, 0, pf::SMTO_ABORTIFHUNG, 30, &result), 0)
        << "a hung owner";
    // Must come before finish(), as the worker leaves its loop only on this flag.
    release = true;
    EXPECT_TRUE(worker.finish());
    EXPECT_EQ(pf::SendMessageA(window.load(), pf::WM_USER, 0, 0), 0);
    pf::CloseHandle(ready);
}

TEST_F(WindowMessages, UpdateWindowFromAnotherThreadPaintsWhileTheOwnerWaitsOnAnEvent) {
    // A plain int is enough: the handler runs on the owning thread, which is this one, even when
    // the worker asks for the paint.
    int paints = 0;
    TestWindow window(kMessagesPopup, {0, 0, 40, 40}, nullptr,
                      [&](pf::HWND w, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          if (message != pf::WM_PAINT) return std::nullopt;
                          ++paints;
                          pf::PAINTSTRUCT ps;
                          pf::BeginPaint(w, &ps);
                          pf::EndPaint(w, &ps);
                          return 0;
                      });
    // Clears what showing the window left behind, so that the count covers the worker's request
    // alone.
    drain();
    paints = 0;
    const pf::HWND handle = window.handle();
    pf::HANDLE finished = pf::CreateEventA(1, 0);
    Worker worker([&]() -> pf::DWORD {
        pf::InvalidateRect(handle, nullptr, 0);
        pf::UpdateWindow(handle);  // served by the owner inside its event wait
        pf::SetEvent(finished);
        return 0;
    });
    EXPECT_EQ(pf::WaitForSingleObject(finished, kBound), pf::WAIT_OBJECT_0);
    EXPECT_EQ(paints, 1);
    pf::RECT r;
    // BeginPaint validated the region, so nothing is left to update.
    EXPECT_EQ(pf::GetUpdateRect(handle, &r, 0), 0);
    pf::CloseHandle(finished);
}

TEST_F(WindowMessages, QueueOrderIsPostedThenQuitThenPaintThenTimer) {
    TestWindow window(kMessagesPopup, {0, 0, 10, 10});
    drain();
    pf::installFakeClock(1000);
    // The requests are made roughly in the reverse of the expected order, so the result cannot
    // come from the order of the calls. The timer falls due at 1100 and the clock ends at 1150:
    // one period has passed, hence one WM_TIMER.
    pf::SetTimer(window.handle(), 1, 100);
    pf::InvalidateRect(window.handle(), nullptr, 0);
    pf::InvalidateRect(window.handle(), nullptr, 0);
    pf::PostQuitMessage(3);
    pf::PostMessageA(window.handle(), pf::WM_USER, 0, 0);
    pf::advanceFakeClock(150);

    pf::MSG msg;
    std::vector<pf::UINT> order;
    // Stops after four messages so that a fifth, such as a second paint or timer, would still be
    // there for the empty-queue check below.
    for (int i = 0; i < 4 && pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE); ++i) {
        order.push_back(msg.message);
        if (msg.message == pf::WM_PAINT) pf::DispatchMessageA(&msg);  // validates: one WM_PAINT only
    }
    EXPECT_EQ(order, (std::vector<pf::UINT>{pf::WM_USER, pf::WM_QUIT, pf::WM_PAINT, pf::WM_TIMER}));
    EXPECT_EQ(pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE), 0);
    pf::KillTimer(window.handle(), 1);
}

TEST_F(WindowMessages, AThreadMessageSurvivesAModalLoop) {
    TestWindow window(kMessagesPopup, {0, 0, 10, 10});
    drain();
    pf::PostThreadMessageA(pf::GetCurrentThreadId(), pf::WM_APP + 1, 0, 0);
    pf::PostMessageA(window.handle(), pf::WM_USER + 3, 0, 0);
    pf::PostMessageA(window.handle(), pf::WM_USER + 4, 0, 0);
    // The loop dispatches until the condition holds. The thread message has no window to go to, so
    // the loop must keep it for the caller instead of dropping it.
    EXPECT_TRUE(pf::modalLoop([&] { return window.count(pf::WM_USER + 4) == 1; }));
    EXPECT_EQ(window.count(pf::WM_USER + 3), 1);
    pf::MSG msg;
    ASSERT_NE(pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE), 0);
    EXPECT_EQ(msg.message, pf::WM_APP + 1);
    EXPECT_EQ(msg.hwnd, nullptr);

    // WM_QUIT ends a modal loop and stays for the loop outside.
    pf::PostQuitMessage(0);
    // The condition never holds, so only WM_QUIT can end this loop, and false tells the caller so.
    EXPECT_FALSE(pf::modalLoop([] { return false; }));
    ASSERT_NE(pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE), 0);
    EXPECT_EQ(msg.message, pf::WM_QUIT);
}

TEST_F(WindowMessages, MsgWaitEndsForObjectsAndForMessages) {
    TestWindow window(kMessagesPopup, {0, 0, 10, 10});
    drain();
    pf::HANDLE event = pf::CreateEventA(1, 0);
    EXPECT_EQ(pf::MsgWaitForMultipleObjects(1, &event, 0, 20, pf::QS_ALLINPUT), pf::WAIT_TIMEOUT);
    pf::PostMessageA(window.handle(), pf::WM_USER, 0, 0);
    // With one handle in the list, index 0 stands for the event and index 1, the count, for a
    // message.
    EXPECT_EQ(pf::MsgWaitForMultipleObjects(1, &event, 0, kBound, pf::QS_ALLINPUT), pf::WAIT_OBJECT_0 + 1);
    pf::SetEvent(event);
    // The message is still unread, yet the signalled object is the one reported.
    EXPECT_EQ(pf::MsgWaitForMultipleObjects(1, &event, 0, kBound, pf::QS_ALLINPUT), pf::WAIT_OBJECT_0);
    pf::MSG msg;
    ASSERT_NE(pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_NOREMOVE), 0);
    EXPECT_EQ(pf::MsgWaitForMultipleObjects(0, nullptr, 0, 0, pf::QS_ALLINPUT), pf::WAIT_TIMEOUT)
        << "the posted message is still there, but was looked at: nothing new";
    pf::CloseHandle(event);
}

}  // namespace
